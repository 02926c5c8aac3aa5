#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationImage.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <optional>

class Clipboard;
class ClipboardItem;

// Brings pictures from the clipboard, a drop or a bitmap into a document as image
// elements small enough for the canvas. What it reads comes from other programs: files
// are checked by their content before they are read, files too large and remote URLs
// are skipped unread, and a picture too large to decode safely gives nothing. Every
// failure is an absent result. Any thread: the main one decides, a worker may read and
// decode.
namespace AnnotationImageImport {

// Files larger than this are never read.
inline constexpr qint64 maxFileBytes = qint64(256) * 1024 * 1024;
// Pictures of more pixels than this are refused from their header, before any decoding.
inline constexpr qint64 maxSourcePixels = qint64(1) << 27;

// The types a drop is offered for: file URLs, then every image type the decoders read.
QStringList draggedTypes();
// The image types the decoders read, as clipboard types.
QStringList imageTypes();

// Whether the clipboard holds a picture or an image file. Asks for no data unless
// file URLs are offered, whose files are checked by their first bytes.
bool canImport(const Clipboard& clipboard);
bool canImport(const QList<ClipboardItem>& items);

// Twice the canvas's longer side, rounded up, within 256...4096.
int maxPixelForCanvas(const QSizeF& size);

// The first of: the image file named on the clipboard, its PNG data, its TIFF data,
// its data of any other image type; bounded by maxPixel on the longer side.
// Each type's data is asked of the clipboard only when it is tried.
std::optional<AnnotationImage> payload(const Clipboard& clipboard, int maxPixel);
std::optional<AnnotationImage> payload(const QList<ClipboardItem>& items, int maxPixel);
// The encoded picture payload() would start from, read but not decoded: the image file
// named on the clipboard, else the data of the first picture type whose header reads.
// Each type's data is asked for only when it is tried.
std::optional<QByteArray> encodedPicture(const Clipboard& clipboard);
// The picture data the items offer, in the order they are tried: PNG, TIFF, then the
// other readable types in offered order.
QList<QByteArray> imageData(const QList<ClipboardItem>& items);
// An upright PNG that already fits keeps its bytes; anything else is decoded upright at
// most maxPixel on its longer side and encoded as PNG.
std::optional<AnnotationImage> payloadFromEncoded(const QByteArray& data, int maxPixel);
// The bitmap scaled down to maxPixel on its longer side (when maxPixel is above 0) and
// encoded as PNG.
std::optional<AnnotationImage> payloadFromImage(const QImage& image, int maxPixel);
std::optional<QByteArray> pngData(const QImage& image);

// The whole picture, upright, within the decoding limits; none for anything else.
std::optional<QImage> decodeImage(const QByteArray& data);

// Where a new picture of the pixel size goes on a canvas (both in canvas units,
// pointsPerPixel converting pixels to them): at most half the canvas each way, never
// enlarged, centred on the anchor or the canvas centre, and kept inside the canvas.
QRectF placement(const QSizeF& pixelSize, const QSizeF& canvasSize, std::optional<QPointF> anchor,
                 double pointsPerPixel);
// A new image element of the picture in the rectangle, with the default style.
AnnotationElement element(const AnnotationImage& image, const QRectF& rect);

} // namespace AnnotationImageImport
