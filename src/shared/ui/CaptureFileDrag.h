#pragma once
// Carrying a capture out of its card: the file's URL (text/uri-list) or, without a
// file, the picture, offered as a copy only, under a rounded miniature of the card.
// Several files fan out, each further one 6 points right and 6 points down.
#include <QImage>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QRectF>
#include <QUrl>
#include <functional>
#include <optional>

class QDrag;
class QMimeData;
class QMouseEvent;
class QWidget;

namespace CaptureDragSupport {
// The thumbnail scaled to fill the rounded rectangle (centred, overflow cut). A
// thumbnail of zero size leaves the miniature empty.
QImage cardDragImage(const QImage& thumbnail, const QSizeF& size, double cornerRadius,
                     double devicePixelRatio = 1);
// The frame of each dragged file, in view coordinates (y down): `frame` moved by
// (6 × i, 6 × i) for the i-th file.
QList<QRectF> draggingFrames(int count, const QRectF& frame);
// One picture of the fan: the image once per frame, the first file on top, in a pixmap
// whose origin is the first frame's top-left corner.
QPixmap fanPixmap(const QImage& image, int count, const QSizeF& frameSize);
// What travels: the URLs, or the picture when there are none.
QMimeData* mimeData(const QList<QUrl>& urls, const std::optional<QImage>& image);
} // namespace CaptureDragSupport

// Starts the drag of one card from the pointer move that is under way, refuses a
// second while one runs, and reports the start and the end of the session.
class CaptureFileDragCoordinator : public QObject {
    Q_OBJECT
public:
    static constexpr double squareSide = 96;

    explicit CaptureFileDragCoordinator(QObject* parent = nullptr);

    // The widget the drag starts from.
    void setView(QWidget* view) { view_ = view; }
    QWidget* view() const { return view_.data(); }
    bool isDragging() const { return isDragging_; }

    std::function<void()> onSessionBegan;
    // True when a drop target took the drag.
    std::function<void(bool accepted)> onSessionEnded;
    // Runs the desktop's drag session and returns what the target did; tests replace it.
    std::function<Qt::DropAction(QDrag&)> runSession;

    // Refused (false, nothing changed) while dragging, without a shown view, unless
    // `current` is a pointer move with the left button held, or with nothing to drag.
    // The session runs before this returns.
    bool begin(const QList<QUrl>& urls, const std::optional<QImage>& image, bool carryWholeView,
               const QMouseEvent* current);
    // Marks the session as over without reporting anything.
    void end() { isDragging_ = false; }

    // The frames of the last session started, in view coordinates.
    const QList<QRectF>& lastFrames() const { return lastFrames_; }

private:
    QPointer<QWidget> view_;
    bool isDragging_ = false;
    QList<QRectF> lastFrames_;
};
