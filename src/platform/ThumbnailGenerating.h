#pragma once
#include <QFuture>
#include <QImage>
#include <QUrl>
#include <optional>

enum class ThumbnailRepresentationType { icon, lowQualityThumbnail, thumbnail };

// A picture of a file: its content, or only an icon.
struct ThumbnailRepresentation {
    QImage image;
    ThumbnailRepresentationType type = ThumbnailRepresentationType::icon;
};

// The desktop's thumbnails and file icons.
class ThumbnailGenerating {
public:
    virtual ~ThumbnailGenerating() = default;
    // The best picture of a file inside a square box of `size` points at the display
    // scale: its content where it can be drawn, else its icon. None when the file
    // cannot be read. The future finishes on the main thread.
    virtual QFuture<std::optional<ThumbnailRepresentation>>
    generateBestRepresentation(const QUrl& fileURL, double size, double scale) = 0;
    // The desktop's icon for the path, about the given pixel size. Main thread.
    virtual QImage fileIcon(const QString& path, int pixelSize) = 0;
};
