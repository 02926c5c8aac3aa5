#pragma once
// One tile of the capture library grid: what it shows (picture, movie badge, audio face,
// name and detail line, selection border, hover shade), its quick buttons and context
// menu, and the picture decoded off the main thread. The grid paints tiles through
// paint() and places the hovered tile's buttons as child widgets.
#include "library/CaptureLibraryModel.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <optional>

class CaptureMetadataCache;
class QMenu;
class QPainter;
class QWidget;

enum class CaptureFileKind { image, movie, audio };

// What a tile's controls ask for.
enum class CaptureCellAction { open, quickLook, copy, annotate, togglePlayback, pin, reveal, remove };

namespace CaptureLibraryCell {
constexpr int thumbnailMaxPixel = 512;
// Reading a whole outside file to decode it is capped.
constexpr qint64 fallbackReadLimitBytes = 256ll * 1024 * 1024;
constexpr double rowSpacing = 5;
constexpr double cornerRadius = 8;
constexpr double nameFontPoints = 11;
constexpr double detailFontPoints = 10;

// Audio by its extension, else movie, else image.
CaptureFileKind kind(const RecentCaptureEntry& entry);
// "1.2 MB · 1920 × 1080": the size, and the cached summary when there is one.
QString detailLine(const RecentCaptureEntry& entry, const CaptureMetadataCache& metadata);
double audioGlyphPointSize(CaptureLibraryZoom zoom);
// The tile, name line and detail line stacked.
double cellHeight(CaptureLibraryZoom zoom);

struct Button {
    QString symbol;
    QString tooltipKey;
    double side = 0;
    double rotation = 0;
    CaptureCellAction action = CaptureCellAction::copy;

    bool operator==(const Button&) const = default;
};
// The row centred on a hovered tile, left to right.
QList<Button> quickButtons(CaptureFileKind kind, bool playing, CaptureLibraryZoom zoom);
// The button in the tile's top trailing corner.
Button deleteButton(CaptureLibraryZoom zoom);

struct MenuItem {
    QString labelKey;
    QString symbol;
    quint32 keyCode = 0;
    quint32 modifiers = 0;
    CaptureCellAction action = CaptureCellAction::open;
    bool separatorBefore = false;

    bool operator==(const MenuItem&) const = default;
};
QList<MenuItem> menuItems(CaptureFileKind kind, bool playing);
// The context menu, each item labelled with its key as Linux writes it.
QMenu* makeMenu(CaptureFileKind kind, bool playing, std::function<void(CaptureCellAction)> handler,
                QWidget* parent);

// The picture of a file no larger than 512 pixels on its longer side; a null image for
// audio files and for whatever cannot be read or decoded. Any thread.
QImage thumbnail(const RecentCaptureEntry& entry);

// Everything one tile shows.
struct Face {
    RecentCaptureEntry entry;
    CaptureLibraryZoom zoom = CaptureLibraryZoom::large;
    QImage thumbnail;
    bool hovered = false;
    bool selected = false;
    bool playing = false;
    std::optional<double> audioDuration;
    QString detail;
    // How far the progress ring of a tile without its picture has turned, in turns.
    double progressTurn = 0;
};
// The tile's rectangle inside the cell's.
QRectF tileRect(const QRectF& cell, CaptureLibraryZoom zoom);
// Paints a whole cell; `widget` gives the appearance's colours.
void paint(QPainter& painter, const QRectF& cell, const Face& face, const QWidget* widget);
} // namespace CaptureLibraryCell

// The grid's pictures: decoded on workers for the files asked for, kept while they are
// near the viewport and dropped when asked. Main thread.
class CaptureLibraryThumbnails : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts decoding unless the file's picture is held or being decoded.
    void load(const RecentCaptureEntry& entry);
    // The picture once decoded (null while decoding or when it failed).
    QImage picture(const QUrl& url) const { return pictures_.value(url); }
    bool isLoading(const QUrl& url) const { return loading_.contains(url); }
    // Forgets every picture not in the set; a later load decodes again.
    void keepOnly(const QSet<QUrl>& urls);

signals:
    void loaded(const QUrl& url);

private:
    QHash<QUrl, QImage> pictures_;
    QSet<QUrl> loading_;
};
