#include "scroll/ScrollCapturePreviewPanel.h"

#include "platform/Screens.h"
#include "screen/CaptureChromePanel.h"
#include "scroll/ScrollCaptureBarModel.h"
#include "scroll/ScrollCaptureBarPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>

namespace {

QColor plateFill() {
    return PanelTheme{true, AccentColor::graphite}.background();
}

// The panel: click-through, never focused; cut to its plate without a compositing manager.
class PreviewWindow final : public CaptureChromePanel {
public:
    PreviewWindow(CaptureChromeRegistry& chrome, bool translucent)
        : CaptureChromePanel(chrome), translucent_(translucent) {
        setObjectName(QStringLiteral("ScrollCapturePreviewPanel"));
        setWindowFlags(windowFlags() | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint |
                       Qt::WindowTransparentForInput);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground, translucent_);
        setFocusPolicy(Qt::NoFocus);
        setPalette(UiStyle::darkPanelPalette(palette(), plateFill()));
        CaptureProcessVisibility::apply(this, sharingType());
    }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (translucent_)
            return;
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), ScrollCapturePreviewView::cornerRadius,
                            ScrollCapturePreviewView::cornerRadius);
        setMask(QRegion(path.toFillPolygon().toPolygon()));
    }

private:
    bool translucent_;
};

} // namespace

ScrollCapturePreviewView::ScrollCapturePreviewView(ScrollCaptureBarModel& model, QWidget* parent)
    : QWidget(parent), model_(model) {
    setObjectName(QStringLiteral("ScrollCapturePreviewView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&model, &ScrollCaptureBarModel::changed, this, [this] { update(); });
}

QRectF ScrollCapturePreviewView::pictureRect(const QSizeF& viewSize, const QSizeF& pictureSize) {
    const QRectF area(padding, padding, viewSize.width() - 2 * padding, viewSize.height() - 2 * padding);
    if (pictureSize.isEmpty() || area.isEmpty())
        return {};
    const QSizeF fitted = pictureSize.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void ScrollCapturePreviewView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(Qt::NoPen);
    painter.setBrush(plateFill());
    painter.drawRoundedRect(plate, cornerRadius, cornerRadius);

    const QImage& preview = model_.preview();
    if (!preview.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(pictureRect(size(), preview.size()), preview);
    } else {
        SymbolIcons::paint(painter, QRectF(rect()).adjusted(padding, padding, -padding, -padding),
                           QStringLiteral("arrow.down.doc"), 26, UiStyle::secondaryLabelColor(this));
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(UiStyle::withOpacity(UiStyle::secondaryLabelColor(this), 0.25), 1));
    painter.drawRoundedRect(plate, cornerRadius, cornerRadius);
}

ScrollCapturePreviewPanel::ScrollCapturePreviewPanel(Screens& screens, CaptureChromeRegistry& chrome)
    : screens_(screens), chrome_(chrome) {}

ScrollCapturePreviewPanel::~ScrollCapturePreviewPanel() {
    close();
}

double ScrollCapturePreviewPanel::panelHeight(const QRectF& region, const QRectF& visible) {
    return std::min(std::max(region.height(), minimumHeight), visible.height() - 24);
}

QPointF ScrollCapturePreviewPanel::placement(const QSizeF& panelSize, const QRectF& region,
                                             const QRectF& visible) {
    const double w = panelSize.width(), h = panelSize.height();
    double x = region.right() + gap;
    if (visible.right() - edgeMargin < x + w)
        x = region.left() - gap - w;
    x = std::max(x, visible.left() + edgeMargin);
    x = std::min(x, visible.right() - w - edgeMargin);
    double y = region.center().y() - h / 2;
    y = std::max(y, visible.top() + edgeMargin);
    y = std::min(y, visible.bottom() - h - edgeMargin);
    return {x, y};
}

void ScrollCapturePreviewPanel::show(const QRectF& region, ScrollCaptureBarModel& model) {
    close();
    const QRectF visible = ScrollCaptureBarPanel::visibleArea(screens_, region);
    const QSizeF size(width, std::max(panelHeight(region, visible), 1.0));
    frame_ = QRectF(placement(size, region, visible), size);
    auto* window = new PreviewWindow(chrome_, screens_.isCompositing());
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new ScrollCapturePreviewView(model, window));
    window->setGeometry(screens_.toQt(frame_).toAlignedRect());
    panel_ = window;
    window->show();
    window->raise();
}

void ScrollCapturePreviewPanel::close() {
    if (QWidget* panel = panel_.data()) {
        panel_ = nullptr;
        panel->hide();
        panel->deleteLater();
    }
}

std::optional<QRectF> ScrollCapturePreviewPanel::frame() const {
    if (!panel_)
        return std::nullopt;
    return frame_;
}
