#include "recording/session/RecordingCountdown.h"

#include "platform/Screens.h"
#include "platform/WindowServer.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>

namespace {
// The disc: dark glass with the number in the middle and, where shadows show, a soft
// shadow below it. Clicks pass through to the windows underneath.
class CountdownPanel final : public QWidget {
public:
    CountdownPanel(bool translucent, const QString& text) : translucent_(translucent), text_(text) {
        setObjectName(QStringLiteral("RecordingCountdownPanel"));
        FloatingPanel::configure(this, false);
        setAttribute(Qt::WA_TranslucentBackground, translucent_);
        if (!translucent_) {
            // Opaque without a compositing manager: the window is cut to the disc.
            setMask(QRegion(discRect().toAlignedRect(), QRegion::Ellipse));
        }
    }

    void setText(const QString& text) {
        text_ = text;
        update();
    }

    static QRectF discRect() {
        const double inset = (RecordingCountdown::panelSide - RecordingCountdown::discDiameter) / 2;
        return {inset, inset, RecordingCountdown::discDiameter, RecordingCountdown::discDiameter};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF disc = discRect();
        const PanelTheme glass{true, AccentColor::graphite};
        QColor fill = glass.background();
        if (translucent_) {
            // A black shadow at 35 %, 10 points soft, 3 points below the disc.
            FloatingPanel::paintShadow(painter, disc, disc.width() / 2, 10, QPointF(0, 3), 0.35);
            fill.setAlphaF(0.9f);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawEllipse(disc);
        painter.setPen(glass.fgPrimary());
        painter.setFont(UiStyle::systemFont(RecordingCountdown::digitPointSize, QFont::DemiBold));
        // The label's frame: the disc inset by 21 points above and below.
        painter.drawText(disc.adjusted(0, 21, 0, -21), Qt::AlignCenter | Qt::TextSingleLine, text_);
    }

private:
    bool translucent_;
    QString text_;
};
} // namespace

RecordingCountdown::RecordingCountdown(Scheduler& scheduler, Screens& screens, WindowServer& windowServer,
                                       CaptureChromeRegistry& chrome, int seconds)
    : seconds_(std::max(1, seconds)), remaining_(seconds_), scheduler_(scheduler), screens_(screens),
      chrome_(chrome), windowServer_(windowServer) {}

RecordingCountdown::~RecordingCountdown() {
    tick_.cancel();
    closePanel();
}

QRectF RecordingCountdown::panelFrame(const QRectF& area) {
    return {area.center().x() - panelSide / 2, area.center().y() - panelSide / 2, panelSide, panelSide};
}

void RecordingCountdown::run(const QRectF& area, std::function<void()> completion) {
    tick_.cancel();
    alive_ = std::make_shared<int>(0);
    closePanel();
    area_ = area;
    remaining_ = seconds_;
    label_ = QString::number(remaining_);
    completion_ = std::move(completion);

    auto* panel = new CountdownPanel(screens_.isCompositing(), label_);
    panel->setGeometry(screens_.toQt(panelFrame(area)).toAlignedRect());
    chrome_.add(panel);
    panel->show();
    panel->raise();
    panel_ = panel;
    tick_ = scheduler_.repeat(1.0, [this] { step(); });
}

void RecordingCountdown::cancel() {
    tick_.cancel();
    alive_ = std::make_shared<int>(0);
    completion_ = nullptr;
    closePanel();
}

void RecordingCountdown::closePanel() {
    if (QWidget* panel = panel_.data()) {
        panel_ = nullptr;
        chrome_.remove(panel);
        panel->hide();
        panel->deleteLater();
    }
}

void RecordingCountdown::step() {
    if (--remaining_ > 0) {
        label_ = QString::number(remaining_);
        if (auto* panel = static_cast<CountdownPanel*>(panel_.data()))
            panel->setText(label_);
        return;
    }
    tick_.cancel();
    closePanel();
    // The disc is gone before the completion runs: a capture it starts must not find the
    // disc, nor the hole it leaves before the windows beneath have repainted.
    const std::weak_ptr<int> alive = alive_;
    windowServer_.whenRepainted(CaptureChromeRegistry::repaintTimeoutSeconds, [this, alive] {
        if (alive.expired())
            return;
        // The completion may destroy this countdown: nothing of it is touched afterwards.
        if (std::function<void()> done = std::exchange(completion_, nullptr))
            done();
    });
}

QWidget* RecordingCountdown::panel() const {
    return panel_.data();
}
