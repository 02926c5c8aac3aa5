#pragma once
// The card of a file: its thumbnail (the "doc" symbol until one arrives), its name in up
// to two lines shortened in the middle, and a one-line summary of size, kind and date, on
// the panel material with rounded corners. File stickers show it, and document stickers
// whose file has no preview of its own.
#include <QFutureWatcher>
#include <QImage>
#include <QWidget>
#include <optional>

class QFont;

class StickerFileCard final : public QWidget {
    Q_OBJECT
public:
    static constexpr double inset = 16;
    static constexpr double spacing = 12;
    static constexpr double lineSpacing = 3;
    static constexpr double symbolInset = 24;

    // The summary is read at once; the thumbnail of `maxPixel` points at the display scale
    // is asked for and shown when it arrives.
    StickerFileCard(const QString& path, double maxPixel, double scale, QWidget* parent = nullptr);

    QString path() const { return path_; }
    QString name() const { return name_; }
    const std::optional<QImage>& thumbnail() const { return thumbnail_; }
    const std::optional<QString>& meta() const { return meta_; }

    // The name as drawn in the width: as many lines as it takes up to two; a longer name
    // loses characters from its middle, so that its beginning and extension stay.
    static QStringList nameLines(const QString& name, const QFont& font, double width);

signals:
    void thumbnailChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString path_;
    QString name_;
    std::optional<QImage> thumbnail_;
    std::optional<QString> meta_;
    QFutureWatcher<void> watcher_;
};
