#pragma once
// A live canvas on a manual clock, element builders, and a window into the canvas's private
// state for what the gestures and commands (not built into these tests) would set.
#include "editor/canvas/InlineEditorField.h"
#include "editor/live/LiveAnnotationCanvasView.h"
#include "editor/live/LiveContextMenu.h"
#include "editor/live/LiveContextMenuPresenter.h"
#include "platform/fake/ManualScheduler.h"

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>
#include <memory>

struct LiveCanvasTestAccess {
    using Canvas = LiveAnnotationCanvasView;
    // The session's elements, written in place as the gestures and commands these tests do
    // not run would have left them; the session keeps no state about its elements beyond them.
    static QList<AnnotationElement>& elements(Canvas& c) {
        return const_cast<QList<AnnotationElement>&>(c.session_.document().elements);
    }
    static const AnnotationDocument& document(Canvas& c) { return c.session_.document(); }
    static std::optional<QUuid> selectedID(Canvas& c) { return c.session_.selectedID(); }
    static QSet<QUuid> coSelectedIDs(Canvas& c) { return c.session_.coSelectedIDs(); }
    static void setSelectedID(Canvas& c, std::optional<QUuid> id) { c.session_.setSelectedID(id); }
    static void setCoSelectedIDs(Canvas& c, const QSet<QUuid>& ids) { c.session_.setCoSelectedIDs(ids); }
    static std::map<LiveAnnotationTool, double>& pendingSizes(Canvas& c) { return c.pendingSizes_; }
    static RGBAColor& currentColor(Canvas& c) { return c.currentColor_; }
    static QSet<QUuid>& erasePending(Canvas& c) { return c.erasePending_; }
    static std::optional<QRectF>& eraseMarquee(Canvas& c) { return c.eraseMarquee_; }
    static std::optional<QRectF> marqueeRect(Canvas& c) { return c.moves_.marqueeRect(); }
    // A marquee over the rectangle as a drag from its top left to its bottom right leaves it.
    static void setMarqueeRect(Canvas& c, const QRectF& rect) {
        c.moves_.startMarquee(rect.topLeft());
        c.moves_.updateMarquee(rect.bottomRight());
    }
    static std::optional<QUuid>& draftID(Canvas& c) { return c.drafts_.draftID_; }
    // The text or badge being edited, and the session that edits it.
    static std::optional<QUuid> editingElementID(Canvas& c) { return c.editingElementID(); }
    static EditorTextEditSession& textEdit(Canvas& c) { return c.textEdit_; }
    static QHash<QUuid, Canvas::Birthday>& birthdays(Canvas& c) { return c.birthdays_; }
    static QList<Canvas::LaserStroke>& laserStrokes(Canvas& c) { return c.laserStrokes_; }
    static bool expiryRunning(Canvas& c) { return c.expiryTimer_.isValid() && !c.expiryTimer_.isCancelled(); }
    static bool laserRunning(Canvas& c) { return c.laserTimer_.isValid() && !c.laserTimer_.isCancelled(); }
    static const UndoStack& undoStack(Canvas& c) { return c.session_.history(); }
    static double& textFieldHugWidth(Canvas& c) { return c.textFieldHugWidth_; }
    static QPointer<InlineEditorField>& textField(Canvas& c) { return c.textField_; }
    static std::optional<double>& editingBadgeRadius(Canvas& c) { return c.editingBadgeRadius_; }
    // Commands and wheel resizing.
    // Whether a run of nudges or wheel steps is open (its step not yet recorded).
    static bool wheelRunOpen(Canvas& c) { return c.session_.inBurst(); }
    static bool& gestureChanged(Canvas& c) { return c.gestureChanged_; }
    static std::optional<Canvas::SizeHint>& sizeHint(Canvas& c) { return c.sizeHint_; }
    static bool sizeHintTimerRunning(Canvas& c) {
        return c.sizeHintTimer_.isValid() && !c.sizeHintTimer_.isCancelled();
    }
    static QRect sizeHintPaintBounds(Canvas& c, double now) { return c.sizeHintPaintBounds(now); }
    static void applySize(Canvas& c, LiveSizePreset preset) { c.applySize(preset); }
    // The presenter of the open context menu; null while none is open.
    static LiveContextMenuPresenter* contextMenuPresenter(Canvas& c) { return c.contextMenuPresenter_.get(); }
    // Opens an inline field as the text editing of a new text would.
    static void openTextField(Canvas& c) { c.textField_ = new InlineEditorField(&c); }
    // The running gesture by its name: "resize", "none", "draft", "move", "erase", "marquee",
    // "laser".
    static QString dragMode(Canvas& c) {
        static const char* const names[] = {"resize", "none", "draft", "move", "erase", "marquee", "laser"};
        return QString::fromLatin1(names[int(c.dragMode_.kind)]);
    }
    static bool hasGestureBaseline(Canvas& c) { return c.session_.hasGestureBaseline(); }
    static double& draftCurveTarget(Canvas& c) { return c.drafts_.curveTarget_; }
    static double& draftCurveDisplayed(Canvas& c) { return c.drafts_.curveDisplayed_; }
    static bool curveEasingRunning(Canvas& c) {
        return c.drafts_.curveAnimation_.isValid() && !c.drafts_.curveAnimation_.isCancelled();
    }
    static void ensureDraftCurveAnimation(Canvas& c) { c.drafts_.ensureCurveAnimation(); }

    static AnnotationSnapshot snapshot(Canvas& c) { return c.session_.document().snapshot(); }
    static void recordUndoStep(Canvas& c, const AnnotationSnapshot& before) { c.session_.recordStep(before); }
    static void stampBirthday(Canvas& c, const QUuid& id) { c.stampBirthday(id); }
    static void startLaserStroke(Canvas& c, QPointF viewPoint) { c.startLaserStroke(viewPoint); }
    static void appendLaserSample(Canvas& c, QPointF viewPoint) { c.appendLaserSample(viewPoint); }
    static void clearLaser(Canvas& c) { c.clearLaser(); }
    static QRect laserPaintBounds(Canvas& c, double now) { return c.laserPaintBounds(now); }
    static void watchRepaints(Canvas& c, std::function<void(const QRect&)> observer) {
        c.repaintObserver_ = std::move(observer);
    }
    static int inkCacheWholeRedraws(Canvas& c) { return c.inkCacheWholeRedraws_; }
    // Forgets the cached ink, as a canvas that never painted has none.
    static void dropInkCache(Canvas& c) {
        c.inkCache_ = QImage();
        c.inkCacheKey_.reset();
    }
};

inline AnnotationElement liveElement(AnnotationKind kind, Geometry geometry,
                                     AnnotationStyle style = AnnotationStyle::defaultStyle()) {
    return AnnotationElement{QUuid::createUuid(), std::move(kind), std::move(geometry), std::move(style)};
}

inline AnnotationElement liveStroke(QList<QPointF> points, RGBAColor color = RGBAColor::Palette::red,
                                    double width = 6) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = color;
    style.lineWidth = width;
    return liveElement(AnnotationKind::freehand(), Geometry::path(points), style);
}

inline AnnotationElement liveRectangle(QRectF rect, RGBAColor color = RGBAColor::Palette::blue) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.strokeColor = color;
    return liveElement(AnnotationKind::rectangle(), Geometry::rect(rect), style);
}

// Sends the canvas real mouse events with timestamps of its own: presses a second apart
// are separate clicks; a double click arrives as Qt delivers it. Points are widget points.
class LivePointer {
public:
    explicit LivePointer(LiveAnnotationCanvasView& canvas) : canvas_(canvas) {}

    void press(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        time_ += 1000;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    void drag(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        time_ += 16;
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton, modifiers);
    }
    void hover(QPointF at) {
        time_ += 16;
        send(QEvent::MouseMove, at, Qt::NoButton, Qt::NoButton, {});
    }
    void release(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        time_ += 16;
        send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
    }
    void click(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        press(at, modifiers);
        release(at, modifiers);
    }
    // A press, drags through the points in turn and a release at the last one.
    void stroke(QList<QPointF> points, Qt::KeyboardModifiers modifiers = {}) {
        press(points.first(), modifiers);
        for (qsizetype i = 1; i < points.size(); ++i)
            drag(points.at(i), modifiers);
        release(points.last(), modifiers);
    }
    // A click and a second press of the same run, with its double-click event.
    void doubleClickPress(QPointF at, Qt::KeyboardModifiers modifiers = {}) {
        click(at, modifiers);
        time_ += 100;
        send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, modifiers);
    }
    // A double-click event whose press went elsewhere: a press with a count of two.
    void loneDoubleClick(QPointF at) {
        time_ += 1000;
        send(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, {});
    }

private:
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers) {
        QMouseEvent event(type, at, canvas_.mapToGlobal(at), button, buttons, modifiers);
        event.setTimestamp(time_);
        QCoreApplication::sendEvent(&canvas_, &event);
    }

    LiveAnnotationCanvasView& canvas_;
    quint64 time_ = 100000;
};

// A canvas of the size on its own manual clock, with its repaint requests collected.
class LiveCanvasFixture {
public:
    explicit LiveCanvasFixture(QSize size = QSize(400, 300))
        : canvas(std::make_unique<LiveAnnotationCanvasView>(QRectF(QPointF(0, 0), size), clock)) {
        LiveCanvasTestAccess::watchRepaints(*canvas, [this](const QRect& area) {
            repaints += area;
            ++repaintCount;
        });
    }

    void add(const AnnotationElement& element) { LiveCanvasTestAccess::elements(*canvas).append(element); }
    QList<AnnotationElement>& elements() { return LiveCanvasTestAccess::elements(*canvas); }
    // How many steps the canvas's history can undo.
    int undoSteps() {
        int steps = 0;
        UndoStack copy = LiveCanvasTestAccess::undoStack(*canvas);
        AnnotationSnapshot current = LiveCanvasTestAccess::snapshot(*canvas);
        while (auto previous = copy.undo(current)) {
            current = *previous;
            ++steps;
        }
        return steps;
    }

    // Everything the canvas paints, as a full repaint paints it.
    QImage fullRender() {
        QImage image(canvas->size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        canvas->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
        return image;
    }
    // Repaints what the canvas asked for since the last call onto the image, as a window
    // keeps its earlier pixels and has only the asked-for area painted again.
    void repaintAsked(QImage& screen) {
        // The region's corner lands on the target offset: render it where it belongs.
        if (!repaints.isEmpty())
            canvas->render(&screen, repaints.boundingRect().topLeft(), repaints, QWidget::RenderFlags());
        repaints = QRegion();
    }
    // The pixel at a widget point, unpremultiplied.
    static QColor pixel(const QImage& image, QPoint at) { return image.pixelColor(at); }

    ManualScheduler clock;
    std::unique_ptr<LiveAnnotationCanvasView> canvas;
    QRegion repaints;
    int repaintCount = 0;
};
