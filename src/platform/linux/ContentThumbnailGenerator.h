#pragma once
#include "platform/ThumbnailGenerating.h"

#include <functional>

// Thumbnails drawn from the content where it can be: images (decoded to the box),
// a PDF's first page and a movie's first frame; any other file gets the desktop
// theme's icon for its type.
class ContentThumbnailGenerator final : public ThumbnailGenerating {
public:
    // Decodes an image file into a square box of pixels (null when it cannot); any thread.
    using ImageDecoder = std::function<QImage(const QString& path, int box)>;

    // Without a decoder, images are read with Qt's image reader.
    explicit ContentThumbnailGenerator(ImageDecoder decodeImage = {});

    QFuture<std::optional<ThumbnailRepresentation>>
    generateBestRepresentation(const QUrl& fileURL, double size, double scale) override;
    QImage fileIcon(const QString& path, int pixelSize) override;

    // The icon of the path's type from the icon theme, or a drawn page or folder when
    // the theme has none. Main thread.
    static QImage themeIcon(const QString& path, int pixelSize);
    // The content picture inside a square box of pixels; null when the file's type
    // has none or it cannot be drawn. Any thread.
    static QImage contentPicture(const QString& path, int box, const ImageDecoder& decodeImage = {});

private:
    ImageDecoder decodeImage_;
};
