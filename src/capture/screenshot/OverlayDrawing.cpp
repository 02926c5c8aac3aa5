// The overlay's own layer: the frozen display dimmed, the chosen or offered area shown
// clear, the selection border, the size label, drag guides and the loupe. Subviews
// (canvas, chrome, badge, toolbar, hint panel) paint themselves above it.
//
// Painting is in widget coordinates (y down); the overlay's rectangles are y-up and go
// through toWidget on their way to the painter.
#include "capture/screenshot/OverlayDrawing.h"

#include "annotation/render/AnnotationRenderer.h"
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayHintPanel.h"
#include "capture/screenshot/OverlayLoupe.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/ScreenshotHintPanelView.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationEditorController.h"
#include "platform/Scheduler.h"
#include "screen/ElementDetector.h"
#include "screen/RegionInfoBadgePainter.h"
#include "screen/RegionSelectionChrome.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <cmath>

namespace {

const QColor systemBlue(0, 122, 255);

QColor black(double alpha) {
    return QColor::fromRgbF(0, 0, 0, float(alpha));
}

QPainterPath roundedPath(const QRectF& rect, double radius) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    const double r = std::min(radius, std::min(rect.width(), rect.height()) / 2);
    if (r > 0)
        path.addRoundedRect(rect, r, r);
    else
        path.addRect(rect);
    return path;
}

// White text on a dark rounded pill: the size label and the centred notice.
void drawTextPill(QPainter& painter, const QRectF& pill, double radius, double alpha, const QRectF& textRect,
                  const QFont& font, const QString& text) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(black(alpha));
    painter.drawRoundedRect(pill, radius, radius);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignTop, text);
    painter.restore();
}

bool movesVerticalEdge(RectHandle handle) {
    return handle != RectHandle::top && handle != RectHandle::bottom;
}

bool movesHorizontalEdge(RectHandle handle) {
    return handle != RectHandle::left && handle != RectHandle::right;
}

} // namespace

namespace {

// The image pixels behind a widget rectangle, for an image stretched over the widget.
QRectF sourceRect(const QImage& image, const QSize& widgetSize, const QRectF& widgetRect) {
    if (widgetSize.isEmpty())
        return {};
    const double sx = double(image.width()) / widgetSize.width();
    const double sy = double(image.height()) / widgetSize.height();
    return {widgetRect.x() * sx, widgetRect.y() * sy, widgetRect.width() * sx, widgetRect.height() * sy};
}

} // namespace

OverlayDrawing::OverlayDrawing(ScreenshotOverlayView& view, OverlayCompletion& completion,
                               OverlayElementMode& elements, OverlayHintPanel& hints, OverlayLoupe& loupe,
                               OverlayToolbarPlacement& toolbar)
    : OverlayPart(view), completion_(completion), elements_(elements), hints_(hints), loupe_(loupe),
      toolbar_(toolbar) {
    completion_.follow([this](const OverlayOutcome& outcome) {
        if (outcome.kind == OverlayOutcome::Kind::editorShown)
            applyCanvasCornerRadius();
    });
}

const QImage& OverlayDrawing::dimmedFrozen() {
    if (view_.frozen().isNull()) {
        dimmedFrozen_ = QImage();
        dimmedFrozenKey_ = 0;
        return dimmedFrozen_;
    }
    const qint64 key = view_.frozen().cacheKey();
    if (dimmedFrozenKey_ != key || dimmedFrozen_.isNull()) {
        // Dimming once spares every repaint a full-display blend.
        if (pendingDimmedKey_ == key && pendingDimmed_.isValid())
            dimmedFrozen_ = pendingDimmed_.result();
        else
            dimmedFrozen_ = dimmed(view_.frozen());
        pendingDimmed_ = {};
        pendingDimmedKey_ = 0;
        dimmedFrozenKey_ = key;
    }
    return dimmedFrozen_;
}

std::optional<QImage> OverlayDrawing::dimmedFrozenIfReady() {
    if (view_.frozen().isNull())
        return std::nullopt;
    const qint64 key = view_.frozen().cacheKey();
    const bool made = dimmedFrozenKey_ == key && !dimmedFrozen_.isNull();
    const bool pending = pendingDimmedKey_ == key && pendingDimmed_.isValid();
    if (!made && pending && !pendingDimmed_.isFinished())
        return std::nullopt;
    return dimmedFrozen();
}

void OverlayDrawing::prepareDimmed() {
    const QImage frozen = view_.frozen();
    if (frozen.isNull() || frozen.cacheKey() == dimmedFrozenKey_ || frozen.cacheKey() == pendingDimmedKey_)
        return;
    pendingDimmedKey_ = frozen.cacheKey();
    // The copy of the image is the worker's own: the view may go before it ends.
    pendingDimmed_ = QtConcurrent::run(&dimmingPool(), [frozen] { return dimmed(frozen); });
}

QThreadPool& OverlayDrawing::dimmingPool() {
    // Apart from the shared pool, which the session's grabs fill just then and whose
    // threads Qt's own large fills on this thread wait for.
    static QThreadPool pool;
    static const bool sized = [] {
        pool.setMaxThreadCount(1);
        return true;
    }();
    (void)sized;
    return pool;
}

namespace {

// What the dimming makes of each premultiplied channel value: black at the dim alpha over
// it, read back from Qt's own blend so that the table gives its pixels exactly. The blend
// scales each channel of a premultiplied pixel on its own, whatever the pixel's alpha.
const std::array<uchar, 256>& dimmedChannels() {
    static const std::array<uchar, 256> table = [] {
        QImage ramp(256, 1, QImage::Format_ARGB32_Premultiplied);
        auto* row = reinterpret_cast<QRgb*>(ramp.scanLine(0));
        for (int value = 0; value < 256; ++value)
            row[value] = qRgba(value, value, value, 255);
        {
            QPainter painter(&ramp);
            painter.fillRect(ramp.rect(), black(OverlayMetrics::dimAlpha));
        }
        std::array<uchar, 256> values{};
        const auto* dimmedRow = reinterpret_cast<const QRgb*>(ramp.constScanLine(0));
        for (int value = 0; value < 256; ++value)
            values[size_t(value)] = uchar(qRed(dimmedRow[value]));
        return values;
    }();
    return table;
}

} // namespace

QImage OverlayDrawing::dimmed(const QImage& frozen) {
    // Premultiplied (an opaque image is so already): each channel goes through the table.
    const QImage source =
        frozen.format() == QImage::Format_RGB32 || frozen.format() == QImage::Format_ARGB32_Premultiplied
            ? frozen
            : frozen.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Shown over the window's black, a premultiplied pixel is its own colour: as opaque
    // pixels the copy is blitted on every paint instead of blended.
    QImage image(source.size(), QImage::Format_RGB32);
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(source.devicePixelRatio());
    const std::array<uchar, 256>& table = dimmedChannels();
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb pixel = in[x];
            out[x] = 0xff000000u | uint(table[qRed(pixel)]) << 16 | uint(table[qGreen(pixel)]) << 8 |
                     uint(table[qBlue(pixel)]);
        }
    }
    return image;
}

void OverlayDrawing::draw(QPainter& painter, const QRectF& dirtyWidgetRect) {
    const double started = scheduler().now();
    const QRectF dirty = dirtyWidgetRect.intersected(QRectF(view_.rect()));
    paintClip_ = dirty;
    if (view_.hasFrozenBitmap()) {
        if (const std::optional<QImage> dimmed = dimmedFrozenIfReady()) {
            painter.drawImage(dirty, *dimmed, sourceRect(*dimmed, view_.size(), dirty));
        } else {
            // The dimmed copy is still being made: the same pixels blended here rather than
            // waiting for it. Premultiplied pixels copied are what they show over black.
            const QImage& frozen = view_.frozen();
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(dirty, frozen, sourceRect(frozen, view_.size(), dirty));
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            painter.fillRect(dirty, black(OverlayMetrics::dimAlpha));
        }
    } else {
        // Clear window: the live screen shows through, dimmed.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(dirty, black(OverlayMetrics::dimAlpha));
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }

    if (selection().phase() == Phase::drawing) {
        const auto live = liveSelection();
        if (live) {
            punchThrough(painter, *live, 0);
            strokeBorder(painter, *live, 0);
            drawDimensions(painter, *live);
            if (selection().current())
                drawDragGuides(painter, true, true, *selection().current());
        } else {
            std::optional<QRectF> offered = selection().pendingCaptureRect();
            if (!offered)
                offered = elements_.chosenElementRect();
            if (!offered)
                offered = selection().keyboardCandidate();
            if (!offered)
                offered = selection().hoveredWindowRect();
            if (offered) {
                // Offered areas stay a little darker than a real selection.
                punchThrough(painter, *offered, 0);
                painter.fillRect(view_.toWidget(*offered).intersected(dirty),
                                 black(OverlayMetrics::offeredAlpha));
                strokeBorder(painter, *offered, 0);
                drawDimensions(painter, *offered);
            }
        }
        if (selection().loupePoint() && !elements_.elementModeActive() && view_.hasFrozenBitmap())
            loupe_.drawLoupe(painter, *selection().loupePoint(), live,
                             view_.mode() == Mode::annotate && !selection().start());
        if (elements_.elementModeActive() && elements_.elementNeedsPermission() &&
            !elements_.chosenElementRect())
            drawCenteredNotice(painter, L(QStringLiteral("element.detect.permission")));
    } else if (selection().pendingRegion()) {
        const QRectF region = *selection().pendingRegion();
        punchThrough(painter, region, selection().regionCornerRadius());
        drawElementsDuringRegionDrag(painter, region);
        strokeBorder(painter, region, selection().regionCornerRadius());
        drawDimensions(painter, region);
        // The chrome names handles y-down, as the painter runs.
        const auto highlight = selection().hoveredRegionHandle() ? selection().hoveredRegionHandle()
                                                                 : selection().activeHandle();
        if (needsPaint(view_.toWidget(region).adjusted(-8, -8, 8, 8)))
            RegionSelectionChrome::drawHandles(
                painter, view_.toWidget(region),
                highlight ? std::optional<RectHandle>(RegionSelectionChrome::cursorHandle(*highlight))
                          : std::nullopt);
        if (view_.mode() != Mode::record)
            drawRadiusGrip(painter, region, selection().adjustingRadius());
        if (selection().activeHandle() && selection().loupePoint() && view_.hasFrozenBitmap()) {
            const QPointF guide =
                selection().resizeGuidePoint() ? *selection().resizeGuidePoint() : *selection().loupePoint();
            drawDragGuides(painter, movesVerticalEdge(*selection().activeHandle()),
                           movesHorizontalEdge(*selection().activeHandle()), guide);
            loupe_.drawLoupe(painter, guide, region, false);
        }
    } else {
        if (view_.mode() == Mode::record && selection().committedSelection()) {
            punchThrough(painter, *selection().committedSelection(), 0);
            drawDimensions(painter, *selection().committedSelection());
        }
        if (selection().reselectHoverRect()) {
            punchThrough(painter, *selection().reselectHoverRect(), 0);
            painter.fillRect(view_.toWidget(*selection().reselectHoverRect()).intersected(dirty),
                             black(OverlayMetrics::offeredAlpha));
            strokeBorder(painter, *selection().reselectHoverRect(), 0);
            drawDimensions(painter, *selection().reselectHoverRect());
        }
    }
    // The chrome view repaints in the same pass wherever it covers the dirty area. A pass
    // only under the hint panel is the panel's own (a fade or a new layout) and changes
    // nothing the hints depend on: refreshing then would only lead to another pass.
    if (!hints_.hintPanel() || !QRectF(hints_.hintPanel()->geometry()).contains(dirty))
        view_.scheduleHintRefresh();
    noteDrawDuration(scheduler().now() - started, view_.fromWidget(dirty));
}

void OverlayDrawing::noteDrawDuration(double elapsedSeconds, const QRectF& dirtyViewRect) {
    if (slowDrawLogsRemaining_ < 1 || !(elapsedSeconds > OverlayMetrics::slowDrawSeconds))
        return;
    --slowDrawLogsRemaining_;
    ScreenshotDiagnostics::log(
        QStringLiteral("slow overlay draw: %1ms (frozen=%2, dirty=%3)")
            .arg(elapsedSeconds * 1000, 0, 'f', 0)
            .arg(view_.hasFrozenBitmap() ? QStringLiteral("yes") : QStringLiteral("no"),
                 ElementDetector::describe(dirtyViewRect)));
}

void OverlayDrawing::strokeBorder(QPainter& painter, const QRectF& rect, double cornerRadius) {
    const QRectF target = view_.toWidget(rect);
    const double reach = RegionSelectionChrome::borderWidth;
    const double inset = reach + std::max(cornerRadius, 0.0);
    // Only the outline is drawn: a dirty area clear of the line needs none of it.
    if (!needsPaint(target.adjusted(-reach, -reach, reach, reach)) ||
        target.adjusted(inset, inset, -inset, -inset).contains(paintClip_))
        return;
    RegionSelectionChrome::strokeBorder(painter, target, cornerRadius);
}

void OverlayDrawing::punchThrough(QPainter& painter, const QRectF& rect, double cornerRadius) {
    const QRectF target = view_.toWidget(rect);
    if (!needsPaint(target))
        return;
    painter.save();
    if (cornerRadius > 0)
        painter.setClipPath(roundedPath(target, cornerRadius), Qt::IntersectClip);
    else
        painter.setClipRect(target, Qt::IntersectClip);
    if (view_.hasFrozenBitmap()) {
        // Only the part being painted: the same pixels as drawing the whole image.
        const QRectF part = target.intersected(paintClip_);
        painter.drawImage(part, view_.frozen(), sourceRect(view_.frozen(), view_.size(), part));
    } else {
        painter.setCompositionMode(QPainter::CompositionMode_Clear);
        painter.fillRect(target, Qt::transparent);
    }
    painter.restore();
}

QRectF OverlayDrawing::dimensionLabelRect(const QRectF& r, const QSizeF& labelSize) const {
    using Corner = RegionBadgeLayout::Corner;
    const double w = labelSize.width();
    const double h = labelSize.height();
    const QRectF area = QRectF(0, 0, view_.width(), view_.height()).adjusted(4, 4, -4, -4);
    std::optional<QRectF> obstacle;
    if (toolbar_.toolbarContainer() && !toolbar_.toolbarContainer()->isHidden())
        obstacle = view_.fromWidget(QRectF(toolbar_.toolbarContainer()->geometry()));
    const Corner badgeCorner = badgeCorner_;
    const bool right = badgeCorner == Corner::topRight || badgeCorner == Corner::bottomRight;
    const bool bottom = badgeCorner == Corner::bottomLeft || badgeCorner == Corner::bottomRight;
    const auto clampX = [&](double x) {
        return std::clamp(x, area.left(), std::max(area.left(), area.right() - w));
    };
    const double x = clampX(right ? r.right() - w : r.left());
    const double above = r.bottom() + 4;
    const double below = r.top() - 4 - h;
    for (double y : bottom ? std::array<double, 2>{below, above} : std::array<double, 2>{above, below}) {
        const QRectF candidate(x, y, w, h);
        if (area.contains(candidate) && !(obstacle && candidate.intersects(*obstacle)))
            return candidate;
    }
    const double insideX = clampX(right ? r.right() - 4 - w : r.left() + 4);
    const double insideY = bottom ? r.top() + 4 : r.bottom() - 4 - h;
    return {insideX, insideY, w, h};
}

void OverlayDrawing::drawDimensions(QPainter& painter, const QRectF& rect) {
    const QString text = RegionInfoBadgePainter::sizeText(rect, view_.scale());
    const QFont font = RegionInfoBadgePainter::sizeFont();
    // Moves within one window repaint the same label: measure its text once.
    if (text != dimensionTextMeasured_.first) {
        const QFontMetricsF metrics(font);
        dimensionTextMeasured_ = {text, QSizeF(metrics.horizontalAdvance(text), metrics.height())};
    }
    const double tw = dimensionTextMeasured_.second.width();
    const double th = dimensionTextMeasured_.second.height();
    const QRectF label = dimensionLabelRect(rect, QSizeF(std::ceil(tw + 12), std::ceil(th + 6)));
    const QRectF labelWidget = view_.toWidget(label);
    if (!needsPaint(labelWidget))
        return;
    drawTextPill(painter, labelWidget, 4, 0.75,
                 view_.toWidget(QRectF(label.left() + 6, label.top() + 3, tw, th)), font, text);
}

void OverlayDrawing::drawDragGuides(QPainter& painter, bool vertical, bool horizontal, const QPointF& at) {
    const QPointF p = view_.toWidget(at);
    if (!needsPaint(QRectF(p.x() - 1, 0, 2, view_.height())) &&
        !needsPaint(QRectF(0, p.y() - 1, view_.width(), 2)))
        return;
    QPainterPath path;
    if (vertical) {
        path.moveTo(p.x(), 0);
        path.lineTo(p.x(), view_.height());
    }
    if (horizontal) {
        path.moveTo(0, p.y());
        path.lineTo(view_.width(), p.y());
    }
    QPen pen(QColor::fromRgbF(0.3f, 0.75f, 1.0f, 1.0f), 1);
    pen.setDashPattern({4, 3});
    pen.setDashOffset(0);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.restore();
}

QPointF OverlayDrawing::radiusGripCenter(const QRectF& r) const {
    const double inset =
        std::min(std::max(selection().regionCornerRadius(), 14.0), std::min(r.width(), r.height()) / 2);
    return {r.left() + inset, r.bottom() - inset};
}

void OverlayDrawing::drawRadiusGrip(QPainter& painter, const QRectF& rect, bool highlighted) {
    const QPointF centre = view_.toWidget(radiusGripCenter(rect));
    const double radius = highlighted ? 5.5 : 4;
    if (!needsPaint(QRectF(centre.x() - 7, centre.y() - 7, 14, 14)))
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(highlighted ? systemBlue : QColor(Qt::white));
    painter.setPen(QPen(highlighted ? QColor(Qt::white) : systemBlue, 1));
    painter.drawEllipse(centre, radius, radius);
    painter.restore();
}

void OverlayDrawing::drawCenteredNotice(QPainter& painter, const QString& text) {
    QFont font = QApplication::font();
    font.setPixelSize(13);
    font.setWeight(QFont::Medium);
    const QFontMetricsF metrics(font);
    const double tw = metrics.horizontalAdvance(text);
    const double th = metrics.height();
    // Symmetric about the middle, so the same in either orientation.
    const QRectF box(view_.width() / 2.0 - tw / 2 - 10, view_.height() / 2.0 - th / 2 - 5, tw + 20, th + 10);
    if (!needsPaint(box))
        return;
    drawTextPill(painter, box, 6, 0.8, QRectF(box.left() + 10, box.top() + 5, tw, th), font, text);
}

void OverlayDrawing::drawElementsDuringRegionDrag(QPainter& painter, const QRectF& region) {
    if (!completion_.editor() || !selection().committedSelection() || !(view_.scale() > 0) ||
        !needsPaint(view_.toWidget(region)))
        return;
    painter.save();
    painter.setClipPath(roundedPath(view_.toWidget(region), selection().regionCornerRadius()),
                        Qt::IntersectClip);
    // The elements stay where they are on the display; only the outline moves.
    painter.translate(view_.toWidget(*selection().committedSelection()).topLeft());
    painter.scale(1 / view_.scale(), 1 / view_.scale());
    AnnotationRenderer::drawElements(completion_.editor()->document(), painter,
                                     completion_.editor()->session().mosaic(), false, std::nullopt);
    painter.restore();
}

void OverlayDrawing::applyCanvasCornerRadius() {
    if (!completion_.canvas())
        return;
    if (selection().regionCornerRadius() > 0) {
        const QRectF bounds(QPointF(0, 0), QSizeF(completion_.canvas()->size()));
        completion_.canvas()->setMask(
            QRegion(roundedPath(bounds, selection().regionCornerRadius()).toFillPolygon().toPolygon()));
    } else {
        completion_.canvas()->clearMask();
    }
}
