#pragma once
#include "platform/ThumbnailGenerating.h"

#include <QFuture>
#include <QMutex>

// Answers with the scripted representation (none: the generator reports an error)
// and counts requests; icons are solid images of the asked size.
class ScriptedThumbnailGenerator final : public ThumbnailGenerating {
public:
    struct Request {
        QUrl fileURL;
        double size = 0;
        double scale = 0;
    };

    std::optional<ThumbnailRepresentation> answer;

    QFuture<std::optional<ThumbnailRepresentation>>
    generateBestRepresentation(const QUrl& fileURL, double size, double scale) override {
        QMutexLocker lock(&mutex_);
        requests_.append({fileURL, size, scale});
        return QtFuture::makeReadyFuture(answer);
    }
    QImage fileIcon(const QString& path, int pixelSize) override {
        QMutexLocker lock(&mutex_);
        iconPaths_.append(path);
        QImage icon(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
        icon.fill(Qt::gray);
        return icon;
    }
    QList<Request> requests() const {
        QMutexLocker lock(&mutex_);
        return requests_;
    }
    QStringList iconPaths() const {
        QMutexLocker lock(&mutex_);
        return iconPaths_;
    }

private:
    mutable QMutex mutex_;
    QList<Request> requests_;
    QStringList iconPaths_;
};
