#include "scroll/ScrollCaptureBarPanel.h"

#include "platform/Screens.h"
#include "screen/CaptureChromePanel.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <algorithm>

namespace {

QColor glassFill() {
    return PanelTheme{true, AccentColor::graphite}.background();
}

// A dark rounded plate (translucent, with a shadow, where a compositing manager runs;
// cut to its rounded shape where none does).
class Glass final : public CaptureChromePanel {
public:
    Glass(CaptureChromeRegistry& chrome, bool translucent, double margin)
        : CaptureChromePanel(chrome), translucent_(translucent), margin_(margin) {
        setObjectName(QStringLiteral("ScrollCaptureHUDPanel"));
        setWindowFlags(windowFlags() | Qt::X11BypassWindowManagerHint | Qt::NoDropShadowWindowHint);
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFocusPolicy(Qt::NoFocus);
        setAttribute(Qt::WA_TranslucentBackground, translucent_);
        setPalette(UiStyle::darkPanelPalette(palette(), glassFill()));
        CaptureProcessVisibility::apply(this, sharingType());
    }
    QRectF plate() const { return QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_); }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (!translucent_)
            FloatingPanel::shapeToPlate(this, plate(), ScrollCaptureBarPanel::cornerRadius);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        FloatingPanel::paintGlassPlate(painter, plate(), ScrollCaptureBarPanel::cornerRadius, translucent_);
    }

private:
    bool translucent_;
    double margin_;
};

} // namespace

ScrollCaptureBarPanel::ScrollCaptureBarPanel(Screens& screens, CaptureChromeRegistry& chrome,
                                             AnnotationTooltip* tooltip)
    : screens_(screens), chrome_(chrome), tooltip_(tooltip) {}

ScrollCaptureBarPanel::~ScrollCaptureBarPanel() {
    close();
}

QRectF ScrollCaptureBarPanel::visibleArea(const Screens& screens, const QRectF& region) {
    if (auto screen = screens.screenIntersecting(region))
        return screen->visibleFrame;
    return region;
}

QPointF ScrollCaptureBarPanel::placement(const QSizeF& barSize, const QRectF& region, const QRectF& visible) {
    const double w = barSize.width(), h = barSize.height();
    // Global coordinates run upwards: top() is the lower edge, bottom() the upper one.
    const double x = std::min(std::max(region.center().x() - w / 2, visible.left() + edgeMargin),
                              visible.right() - w - edgeMargin);
    double y = region.top() - h - gap;
    if (y < visible.top() + edgeMargin)
        y = std::min(region.bottom() + gap, visible.bottom() - h - edgeMargin);
    return {x, y};
}

void ScrollCaptureBarPanel::show(const QRectF& region, ScrollCaptureBarModel& model,
                                 ScrollCaptureBar::Actions actions) {
    close();
    const bool translucent = screens_.isCompositing();
    const double margin = translucent ? 8.0 : 0.0;
    auto* glass = new Glass(chrome_, translucent, margin);
    auto* bar = new ScrollCaptureBar(model, std::move(actions), glass);
    AnnotationTooltip::attach(bar, tooltip_);
    auto* layout = new QHBoxLayout(glass);
    const int m = int(margin);
    layout->setContentsMargins(m + 10, m + 6, m + 10, m + 6);
    layout->addWidget(bar);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->activate();
    glass->adjustSize();
    const QSizeF size(glass->width() - 2 * margin, glass->height() - 2 * margin);
    frame_ = QRectF(placement(size, region, visibleArea(screens_, region)), size);
    glass->move(screens_.toQt(frame_).adjusted(-margin, -margin, margin, margin).toAlignedRect().topLeft());
    panel_ = glass;
    bar_ = bar;
    glass->show();
    glass->raise();
}

void ScrollCaptureBarPanel::close() {
    if (QWidget* panel = panel_.data()) {
        panel_ = nullptr;
        bar_ = nullptr;
        panel->hide();
        panel->deleteLater();
    }
}

std::optional<QRectF> ScrollCaptureBarPanel::frame() const {
    if (!panel_)
        return std::nullopt;
    return frame_;
}
