#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/canvas/InlineEditorField.h"
#include "editor/canvas/TextEditorInteraction.h"

#include "editor/session/AnnotationEditorController.h"
#include "shared/ui/PinchGestureRouter.h"
#include "shared/ui/UiStyle.h"

#include <QEvent>
#include <QKeyEvent>
#include <QNativeGestureEvent>

AnnotationCanvasView::AnnotationCanvasView(AnnotationEditorController& controller, PlatformServices& platform,
                                           PinchGestureRouter* pinches, QWidget* parent)
    : QWidget(parent), controller_(controller), platform_(platform), pinches_(pinches) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setAcceptDrops(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

AnnotationCanvasView::~AnnotationCanvasView() {
    // Closing the window takes the field's focus; that is no commit.
    if (textField_)
        textField_->onFocusLost = nullptr;
    opacityReadoutClear_.cancel();
    unregisterFromPinch();
}

void AnnotationCanvasView::setCropRegionMode(bool on) {
    if (cropRegionMode_ == on)
        return;
    cropRegionMode_ = on;
    update();
}

CanvasMapping AnnotationCanvasView::mapping() const {
    return CanvasMapping{controller_.document().pixelSize(), QSizeF(size()), zoomScale_};
}

bool AnnotationCanvasView::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        registerForPinch();
        break;
    case QEvent::Hide:
        unregisterFromPinch();
        break;
    case QEvent::NativeGesture: {
        // The router's application filter has offered a pinch to every owner before it
        // gets here; offer it now only when that filter is not listening. A pinch never
        // goes on to the widgets behind.
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() != Qt::ZoomNativeGesture)
            break;
        if (pinches_ && !pinches_->isListening())
            pinches_->offer(*gesture);
        event->accept();
        return true;
    }
    case QEvent::ShortcutOverride:
        if (takeShortcutOverride(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::KeyPress: {
        // Tab cycles the colour instead of moving the focus.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            keyPressEvent(key);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

// MARK: Pinch routing

void AnnotationCanvasView::registerForPinch() {
    if (!pinches_)
        return;
    QPointer<AnnotationCanvasView> canvas(this);
    pinches_->registerOwner(
        this, [canvas](QNativeGestureEvent& event) { return canvas ? canvas->routeMagnify(event) : false; });
    pinchRegistered_ = true;
}

void AnnotationCanvasView::unregisterFromPinch() {
    if (!pinchRegistered_)
        return;
    pinches_->unregisterOwner(this);
    pinchRegistered_ = false;
}

// MARK: Lookups

std::optional<AnnotationElement> AnnotationCanvasView::documentElement(const QUuid& id) const {
    for (const auto& element : controller_.document().elements) {
        if (element.id == id)
            return element;
    }
    return std::nullopt;
}

std::optional<AnnotationElement> AnnotationCanvasView::selectedElement() const {
    const auto id = controller_.selectedID();
    return id ? documentElement(*id) : std::nullopt;
}

std::optional<AnnotationStyle> AnnotationCanvasView::liveInlineStyle() const {
    if (inlineKind_ == InlineKind::text) {
        if (const auto id = controller_.textEditing().editingText()) {
            if (const auto element = documentElement(*id))
                return element->style;
        }
    } else if (inlineKind_ == InlineKind::watermark) {
        if (const auto watermark = controller_.session().existingWatermark())
            return watermark->style;
    }
    return inlineStyle_;
}

QString AnnotationCanvasView::inlineFieldText(const QString& fallback) const {
    if (!textField_)
        return fallback;
    const TextEditorInteraction& editor = *textField_->editor();
    const QString text = editor.displayedString();
    if (!text.isEmpty())
        return text;
    const QString placeholder = editor.placeholderText();
    return placeholder.isEmpty() ? fallback : placeholder;
}

QColor AnnotationCanvasView::accent(double alpha) const {
    QColor color = UiStyle::accentColor(this);
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// MARK: Crop operations for a host

std::optional<AnnotationCanvasView::CropChromeGeometry> AnnotationCanvasView::cropChromeGeometry() const {
    const auto& crop = controller_.document().cropRect;
    if (!cropRegionMode_ || !crop)
        return std::nullopt;
    const CanvasMapping map = mapping();
    return CropChromeGeometry{map.contentRect(), map.viewRect(*crop)};
}

void AnnotationCanvasView::setCropRectFromViewRect(const QRectF& viewRect) {
    if (!cropRegionMode_)
        return;
    controller_.setCropRectInPlace(imageRect(viewRect));
    update();
}
