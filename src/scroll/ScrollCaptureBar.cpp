#include "scroll/ScrollCaptureBar.h"

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"
#include "scroll/ScrollCaptureBarModel.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarParts.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

using namespace VirtualKeys;

namespace {

// The status symbol, 13 points, in its colour.
class StatusIcon final : public QWidget {
public:
    explicit StatusIcon(QWidget* parent) : QWidget(parent) { setFixedSize(18, 18); }
    void set(const QString& symbol, std::optional<QColor> colour) {
        symbol_ = symbol;
        colour_ = colour;
        update();
    }
    const QString& symbol() const { return symbol_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        SymbolIcons::paint(painter, QRectF(rect()), symbol_, 15,
                           colour_.value_or(UiStyle::secondaryLabelColor(this)), true);
    }

private:
    QString symbol_;
    std::optional<QColor> colour_;
};

BarButtonOptions buttonOptions(const QString& symbol, const QString& caption, std::function<void()> action) {
    return BarParts::buttonOptions(symbol, caption, ScrollCaptureBar::buttonSize, std::move(action));
}

} // namespace

QString ScrollCaptureBar::hintKey(const ScrollCaptureBarModel& model) {
    if (model.awaitingPointer())
        return QStringLiteral("scroll.hud.pointerOutside");
    if (model.paused())
        return QStringLiteral("scroll.hud.paused");
    if (model.reachedBottom())
        return QStringLiteral("scroll.hud.bottom");
    if (model.sidebarDetected())
        return model.fixedBarIsToolbar() ? QStringLiteral("scroll.hud.toolbar")
                                         : QStringLiteral("scroll.hud.sidebar");
    if (model.autoMode())
        return QStringLiteral("scroll.hud.autoHint");
    return QStringLiteral("scroll.hud.hint");
}

QString ScrollCaptureBar::measurementText(double capturedPoints, std::optional<double> progress) {
    // The fraction is dropped; an absurd length reads as 0 rather than overflowing.
    const qint64 whole = std::isfinite(capturedPoints) && std::abs(capturedPoints) < 1e15
                             ? qint64(std::trunc(capturedPoints))
                             : 0;
    QString text = QString::number(whole) + QStringLiteral(" pt");
    if (progress && std::isfinite(*progress))
        text += QStringLiteral(" \u00B7 ") + QString::number(std::lround(*progress * 100)) + QLatin1Char('%');
    return text;
}

bool ScrollCaptureBar::isWarning(const ScrollCaptureBarModel& model) {
    return model.paused() || model.awaitingPointer();
}

QString ScrollCaptureBar::statusSymbol(const ScrollCaptureBarModel& model) {
    if (isWarning(model))
        return QStringLiteral("exclamationmark.triangle.fill");
    return model.autoMode() ? QStringLiteral("wand.and.rays") : QStringLiteral("arrow.down.doc");
}

QColor ScrollCaptureBar::warningColor() {
    return QColor(0xFF, 0x95, 0x00);
}

ScrollCaptureBar::ScrollCaptureBar(ScrollCaptureBarModel& model, Actions actions, QWidget* parent)
    : QWidget(parent), model_(model), actions_(std::move(actions)) {
    setObjectName(QStringLiteral("ScrollCaptureHUDBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(int(itemSpacing));

    icon_ = new StatusIcon(this);
    row->addWidget(icon_, 0, Qt::AlignVCenter);
    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(1);
    hint_ = new BarText(UiStyle::systemFont(12, QFont::Medium), false, false, this);
    measurement_ = new BarText(UiStyle::systemFont(11, QFont::DemiBold), true, true, this);
    column->addWidget(hint_, 0, Qt::AlignLeft);
    column->addWidget(measurement_, 0, Qt::AlignLeft);
    row->addLayout(column);
    row->addWidget(new BarDivider(ScrollCaptureBar::dividerHeight, this), 0, Qt::AlignVCenter);

    mode_ = new BarButton(buttonOptions({}, {}, BarParts::ifSet(actions_.onToggleMode)), this);
    cancel_ = new BarButton(buttonOptions(QStringLiteral("xmark"),
                                          L(QStringLiteral("scroll.hud.cancel")) + QStringLiteral(" (") +
                                              KeyTable::keyLabel(escapeKey) + QLatin1Char(')'),
                                          BarParts::ifSet(actions_.onCancel)),
                            this);
    BarButtonOptions finish = buttonOptions(QStringLiteral("checkmark"),
                                            L(QStringLiteral("scroll.hud.finish")) + QStringLiteral(" (") +
                                                KeyTable::keyLabel(returnKey) + QLatin1Char(')'),
                                            BarParts::ifSet(actions_.onFinish));
    finish.prominent = true;
    finish_ = new BarButton(finish, this);
    for (BarButton* button : {mode_, cancel_, finish_})
        row->addWidget(button, 0, Qt::AlignVCenter);

    connect(&model, &ScrollCaptureBarModel::changed, this, [this] { refresh(); });
    refresh();
}

QString ScrollCaptureBar::hintText() const {
    return static_cast<BarText*>(hint_)->text();
}

QString ScrollCaptureBar::measurementLine() const {
    return static_cast<BarText*>(measurement_)->text();
}

void ScrollCaptureBar::refresh() {
    const bool warning = isWarning(model_);
    const std::optional<QColor> orange = warning ? std::optional<QColor>(warningColor()) : std::nullopt;
    static_cast<StatusIcon*>(icon_)->set(statusSymbol(model_), orange);
    static_cast<BarText*>(hint_)->set(L(hintKey(model_)), orange);
    static_cast<BarText*>(measurement_)->set(measurementText(model_.capturedPoints(), model_.progress()));

    BarButtonOptions mode = mode_->options();
    mode.symbol = model_.autoMode() ? QStringLiteral("hand.draw") : QStringLiteral("wand.and.rays");
    mode.caption = L(model_.autoMode() ? QStringLiteral("scroll.hud.switchManual")
                                       : QStringLiteral("scroll.hud.switchAuto"));
    mode_->setOptions(mode);
    mode_->setVisible(model_.autoAvailable());
    adjustSize();
}
