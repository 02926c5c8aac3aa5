#include "recording/onscreen/RecordingProgressNotice.h"

#include "platform/Screens.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/PanelTheme.h"
#include "shared/ui/UiStyle.h"

#include <QPainter>
#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {
class ProgressPanel final : public QWidget {
public:
    ProgressPanel(bool translucent, double margin, const QSizeF& label)
        : translucent_(translucent), margin_(margin), label_(label) {
        setObjectName(QStringLiteral("RecordingProgressPanel"));
        FloatingPanel::configure(this, false);
        setAttribute(Qt::WA_TranslucentBackground, translucent_);
        setFont(UiStyle::systemFont(RecordingProgressNotice::fontSize, QFont::Medium));
    }
    void setText(const QString& text) {
        text_ = text;
        QWidget::update();
    }
    QRectF plate() const { return QRectF(rect()).adjusted(margin_, margin_, -margin_, -margin_); }

protected:
    void resizeEvent(QResizeEvent*) override {
        if (!translucent_)
            FloatingPanel::shapeToPlate(this, plate(), 10);
    }
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        FloatingPanel::paintGlassPlate(painter, plate(), 10, translucent_);
        painter.setPen(PanelTheme{true, AccentColor::graphite}.fgPrimary());
        // The label sits 18 points in from the left and 12 from the bottom.
        painter.drawText(QRectF(plate().left() + 18, plate().bottom() - 12 - label_.height(), label_.width(),
                                label_.height()),
                         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text_);
    }

private:
    bool translucent_;
    double margin_;
    QSizeF label_;
    QString text_;
};
} // namespace

RecordingProgressNotice::RecordingProgressNotice(const QString& text, Screens& screens,
                                                 CaptureChromeRegistry& chrome)
    : baseText_(text), screens_(screens), chrome_(chrome) {}

RecordingProgressNotice::~RecordingProgressNotice() {
    if (QWidget* panel = panel_.data()) {
        chrome_.remove(panel);
        delete panel;
    }
}

int RecordingProgressNotice::percent(double fraction) {
    if (!std::isfinite(fraction))
        return 0;
    return static_cast<int>(std::clamp(std::round(fraction * 100), 0.0, 100.0));
}

QString RecordingProgressNotice::textFor(double fraction) const {
    return baseText_ + QLatin1Char(' ') + QString::number(percent(fraction)) + QLatin1Char('%');
}

void RecordingProgressNotice::show() {
    if (panel_)
        return;
    const QFont font = UiStyle::systemFont(fontSize, QFont::Medium);
    const QFontMetricsF metrics(font);
    // Sized for its widest text, so that the width holds for the whole run.
    const QSizeF label(std::ceil(metrics.horizontalAdvance(baseText_ + QStringLiteral(" 100%"))),
                       std::ceil(metrics.height()));
    const QSizeF size(label.width() + 36, label.height() + 24);

    auto screen = screens_.screenOfPointer();
    if (!screen)
        screen = screens_.mainScreen();
    const QRectF visible = screen ? screen->visibleFrame : QRectF();
    frame_ = QRectF(visible.center().x() - size.width() / 2, visible.top() + bottomDistance, size.width(),
                    size.height());

    const bool translucent = screens_.isCompositing();
    const double margin = translucent ? 8.0 : 0.0;
    auto* panel = new ProgressPanel(translucent, margin, label);
    panel->setGeometry(screens_.toQt(frame_).adjusted(-margin, -margin, margin, margin).toAlignedRect());
    panel_ = panel;
    update(0);
    chrome_.add(panel);
    panel->show();
    panel->raise();
}

void RecordingProgressNotice::update(double fraction) {
    shown_ = textFor(fraction);
    if (auto* panel = static_cast<ProgressPanel*>(panel_.data()))
        panel->setText(shown_);
}

void RecordingProgressNotice::close() {
    QWidget* panel = panel_.data();
    if (!panel)
        return;
    panel_ = nullptr;
    chrome_.remove(panel);
    if (!screens_.isCompositing()) {
        // Opacity does not show without a compositing manager: the notice simply goes.
        panel->hide();
        panel->deleteLater();
        return;
    }
    auto* fade = new QVariantAnimation(panel);
    fade->setStartValue(panel->windowOpacity());
    fade->setEndValue(0.0);
    fade->setDuration(static_cast<int>(std::lround(fadeSeconds * 1000)));
    QObject::connect(fade, &QVariantAnimation::valueChanged, panel,
                     [panel](const QVariant& value) { panel->setWindowOpacity(value.toDouble()); });
    QObject::connect(fade, &QVariantAnimation::finished, panel, [panel] {
        panel->hide();
        panel->deleteLater();
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

QWidget* RecordingProgressNotice::panel() const {
    return panel_.data();
}
