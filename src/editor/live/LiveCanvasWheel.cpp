// The wheel on the live canvas sizes things. Over a selection it steps the elements' widths
// or type sizes (Ctrl: their opacities) as one burst of the session, so a pause of half a
// second makes the whole run of steps one undo step; nudges share that run. Without a
// selection it steps the size the current tool's next element gets, and a bubble beside the
// pointer shows it for a moment. Which of the two a step does is the input router's answer.
#include "editor/canvas/CanvasCursorChoice.h"
#include "editor/live/LiveAnnotationCanvasView.h"

#include "shared/ui/UiStyle.h"
#include "shared/ui/WheelReading.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

namespace {

// A precise (pixel) scroll of ten points counts as one notch; Shift makes steps ten times larger.
constexpr double preciseScrollFactor = 0.1;
constexpr double shiftFactor = 10;
constexpr double opacityPerStep = 0.02;

// The size hint's bubble, in points.
constexpr double hintLargestSwatch = 44;
constexpr double hintOffsetX = 22;
constexpr double hintOffsetY = 20;
constexpr double hintCornerRadius = 9;
constexpr double hintFillAlpha = 0.62;
constexpr double hintLabelPoints = 13;
constexpr double hintSampleInset = 10;

struct Bounds {
    double low;
    double high;
};
constexpr Bounds lineWidthBounds{1, 50};
constexpr Bounds textSizeBounds{8, 120};
constexpr Bounds opacityBounds{0.05, 1};
constexpr Bounds pendingWidthBounds{1, 60};
constexpr Bounds pendingTypeBounds{10, 160};

double bounded(double value, Bounds bounds) {
    return std::min(std::max(value, bounds.low), bounds.high);
}

// The step of one wheel event: the vertical delta, else the horizontal one; 0 does nothing.
double wheelStep(const QWheelEvent& event) {
    const WheelReading reading = WheelReading::from(event);
    double delta = reading.delta.y();
    if (delta == 0)
        delta = reading.delta.x();
    if (delta == 0)
        return 0;
    const double step = reading.precise ? delta * preciseScrollFactor : delta;
    return event.modifiers().testFlag(Qt::ShiftModifier) ? step * shiftFactor : step;
}

bool isTypeTool(LiveAnnotationTool tool) {
    return tool == LiveAnnotationTool::text || tool == LiveAnnotationTool::step;
}

// Helvetica (its metric twin here) at a size in points, which are pixels of the canvas; the
// font system falls back to the system face where it has neither.
QFont sampleFont(double points) {
    QFont font = UiStyle::systemFont(points);
    font.setFamily(QStringLiteral("Helvetica"));
    return font;
}

// Where the parts of the size hint go, in widget points. The design places the bubble in
// view points (y up): its lower edge 20 points below the pointer's view point, so in widget
// points its lower edge lies 20 points below the pointer.
struct HintLayout {
    QRectF bubble;
    double swatch = 0;
    QString label;
    QFont labelFont;
    QRectF labelRect;
    double labelAscent = 0;
};

HintLayout hintLayout(const QPointF& widgetPoint, double size) {
    HintLayout layout;
    layout.swatch = std::clamp(size, 0.0, hintLargestSwatch);
    // Truncated towards zero: 12.9 shows as 12.
    layout.label = QString::number(static_cast<long long>(std::trunc(size)));
    layout.labelFont = UiStyle::systemFont(hintLabelPoints, QFont::DemiBold);
    const QFontMetricsF metrics(layout.labelFont);
    const double lw = metrics.horizontalAdvance(layout.label);
    const double lh = metrics.ascent() + metrics.descent();
    const double w = layout.swatch + lw + 30;
    const double h = std::max(layout.swatch + 20, 34.0);
    layout.bubble = QRectF(widgetPoint.x() + hintOffsetX, widgetPoint.y() + hintOffsetY - h, w, h);
    layout.labelRect =
        QRectF(layout.bubble.left() + 20 + layout.swatch, layout.bubble.center().y() - lh / 2, lw, lh);
    layout.labelAscent = metrics.ascent();
    return layout;
}

} // namespace

double LiveAnnotationCanvasView::pendingSize(LiveAnnotationTool tool) const {
    const auto chosen = pendingSizes_.find(tool);
    if (chosen != pendingSizes_.end() && std::isfinite(chosen->second))
        return chosen->second;
    return isTypeTool(tool) ? fontSize_ : LiveAnnotationTools::defaultLineWidth(tool);
}

void LiveAnnotationCanvasView::wheelEvent(QWheelEvent* event) {
    if (!isDrawingEnabled_) {
        // Not ours: the event goes on to what lies behind.
        QWidget::wheelEvent(event);
        return;
    }
    event->accept();
    const WheelAnswer answer = wheelAnswer(event->position(), event->modifiers());
    if (answer.start == WheelStart::toolSize) {
        adjustPendingSize(*event);
        return;
    }
    const double step = wheelStep(*event);
    if (step == 0)
        return;
    const QList<QUuid>& targets = answer.elements;
    const bool opacity = answer.start == WheelStart::opacity;
    session_.transientChange([&] {
        changeElements([&](QList<AnnotationElement>& elements) {
            for (const QUuid& id : targets) {
                AnnotationElement& element = elements[elementIndex(id)];
                AnnotationStyle& style = element.style;
                // A value that is not a finite number stays as it is.
                double* field = opacity ? &style.opacity : &style.lineWidth;
                Bounds bounds = opacity ? opacityBounds : lineWidthBounds;
                if (!opacity && element.kind.is(AnnotationKind::Case::text)) {
                    field = &style.fontSize;
                    bounds = textSizeBounds;
                }
                const double value = bounded(*field + (opacity ? step * opacityPerStep : step), bounds);
                if (std::isfinite(value))
                    *field = value;
            }
        });
    });
    gestureChanged_ = true;
    requestFullRepaint();
}

WheelAnswer LiveAnnotationCanvasView::wheelAnswer(const QPointF& widgetPoint,
                                                  Qt::KeyboardModifiers modifiers) const {
    return router_.wheelAt({widgetPoint, std::nullopt, modifiers.testFlag(Qt::ControlModifier)});
}

void LiveAnnotationCanvasView::adjustPendingSize(const QWheelEvent& event) {
    if (!LiveAnnotationTools::createsElement(tool_))
        return;
    const double step = wheelStep(event);
    if (step == 0)
        return;
    const double value =
        bounded(pendingSize(tool_) + step, isTypeTool(tool_) ? pendingTypeBounds : pendingWidthBounds);
    if (!std::isfinite(value))
        return;
    pendingSizes_[tool_] = value;
    const QPointF at = viewPointFromImage(event.position());
    showSizeHint(at);
    // A brush cursor takes the new size at once.
    setCursor(cursorAtView(at).cursor(devicePixelRatioF()));
}

// MARK: The size hint

void LiveAnnotationCanvasView::showSizeHint(const QPointF& viewPoint) {
    sizeHint_ = SizeHint{viewPoint, scheduler_.now() + sizeHintSeconds};
    refreshSizeHintRepaint();
    if (sizeHintTimer_.isValid() && !sizeHintTimer_.isCancelled())
        return;
    sizeHintTimer_ =
        scheduler_.repeat(sizeHintTickSeconds, [canvas = QPointer<LiveAnnotationCanvasView>(this)] {
            if (canvas)
                canvas->tickSizeHint();
        });
}

void LiveAnnotationCanvasView::tickSizeHint() {
    if (!sizeHint_ || sizeHint_->until <= scheduler_.now()) {
        sizeHint_.reset();
        sizeHintTimer_.cancel();
        sizeHintTimer_ = ScheduledWork();
    }
    refreshSizeHintRepaint();
}

QRect LiveAnnotationCanvasView::sizeHintPaintBounds(double now) const {
    if (!sizeHint_ || sizeHint_->until - now <= 0)
        return {};
    const HintLayout layout = hintLayout(flipped(sizeHint_->at, height()), pendingSize(tool_));
    // The sample "A" of a type tool may reach a little past the bubble; a margin takes it in
    // along with the antialiased edges.
    return layout.bubble.adjusted(-2, -2, 2, 2).toAlignedRect();
}

void LiveAnnotationCanvasView::refreshSizeHintRepaint() {
    const QRect now = sizeHintPaintBounds(scheduler_.now());
    requestRepaint(sizeHintPainted_ | now);
    sizeHintPainted_ = now;
}

void LiveAnnotationCanvasView::drawSizeHint(QPainter& painter) const {
    if (!sizeHint_)
        return;
    const double remaining = sizeHint_->until - scheduler_.now();
    if (remaining <= 0)
        return;
    const double alpha = std::min(remaining / sizeHintFadeSeconds, 1.0);
    const HintLayout layout = hintLayout(flipped(sizeHint_->at, height()), pendingSize(tool_));
    QColor color = currentColor_.toQColor();
    if (!color.isValid())
        color = RGBAColor::Palette::red.toQColor();
    color.setAlphaF(float(color.alphaF() * alpha));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, float(hintFillAlpha * alpha)));
    painter.drawRoundedRect(layout.bubble, hintCornerRadius, hintCornerRadius);

    const double swatch = layout.swatch;
    const double left = layout.bubble.left() + hintSampleInset;
    const double midY = layout.bubble.center().y();
    if (isTypeTool(tool_)) {
        if (swatch > 0) {
            const QFont font = sampleFont(swatch);
            const QFontMetricsF metrics(font);
            // The letter's line box ends 0.42 of the size below the middle.
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(QPointF(left, midY + 0.42 * swatch - metrics.descent()), QStringLiteral("A"));
        }
    } else {
        painter.setBrush(color);
        painter.drawEllipse(QRectF(left, midY - swatch / 2, swatch, swatch));
    }

    painter.setFont(layout.labelFont);
    painter.setPen(QColor::fromRgbF(1, 1, 1, float(alpha)));
    painter.drawText(QPointF(layout.labelRect.left(), layout.labelRect.top() + layout.labelAscent),
                     layout.label);
    painter.restore();
}
