#include "scroll/ScrollCaptureBar.h"

#include "platform/KeyTable.h"
#include "platform/VirtualKeys.h"
#include "scroll/ScrollCaptureBarModel.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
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

// One line at its ideal size; digits in equal cells when asked, so the count does not jitter.
class Line final : public QWidget {
public:
    Line(const QFont& font, bool secondary, bool tabularDigits, QWidget* parent)
        : QWidget(parent), secondary_(secondary), tabular_(tabularDigits) {
        setFont(font);
    }
    void set(const QString& text, std::optional<QColor> colour = std::nullopt) {
        colour_ = colour;
        if (text != text_) {
            text_ = text;
            setFixedSize(sizeHint());
        }
        update();
    }
    const QString& text() const { return text_; }
    QSize sizeHint() const override {
        const QFontMetricsF metrics(font());
        return {int(std::ceil(width(metrics))), int(std::ceil(metrics.height()))};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(
            colour_.value_or(secondary_ ? UiStyle::secondaryLabelColor(this) : UiStyle::labelColor(this)));
        const QFontMetricsF metrics(font());
        if (!tabular_) {
            painter.drawText(QRectF(rect()), Qt::AlignLeft | Qt::AlignVCenter, text_);
            return;
        }
        double x = 0;
        for (const QChar c : text_) {
            const double cell = advance(metrics, c);
            painter.drawText(QRectF(x, 0, cell, height()), Qt::AlignCenter, QString(c));
            x += cell;
        }
    }

private:
    double advance(const QFontMetricsF& metrics, QChar c) const {
        if (!tabular_ || !c.isDigit())
            return metrics.horizontalAdvance(c);
        double widest = 0;
        for (char d = '0'; d <= '9'; ++d)
            widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(d)));
        return widest;
    }
    double width(const QFontMetricsF& metrics) const {
        if (!tabular_)
            return metrics.horizontalAdvance(text_);
        double w = 0;
        for (const QChar c : text_)
            w += advance(metrics, c);
        return w;
    }

    QString text_;
    std::optional<QColor> colour_;
    bool secondary_;
    bool tabular_;
};

class Divider final : public QWidget {
public:
    explicit Divider(QWidget* parent) : QWidget(parent) {
        setFixedSize(1, int(ScrollCaptureBar::dividerHeight));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter(this).fillRect(rect(), UiStyle::withOpacity(UiStyle::labelColor(this), 0.2));
    }
};

BarButtonOptions buttonOptions(const QString& symbol, const QString& caption, std::function<void()> action) {
    BarButtonOptions options;
    options.symbol = symbol;
    options.caption = caption;
    options.size = ScrollCaptureBar::buttonSize;
    options.action = std::move(action);
    return options;
}

std::function<void()> call(const std::function<void()>& f) {
    return [f] {
        if (f)
            f();
    };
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
    hint_ = new Line(UiStyle::systemFont(12, QFont::Medium), false, false, this);
    measurement_ = new Line(UiStyle::systemFont(11, QFont::DemiBold), true, true, this);
    column->addWidget(hint_, 0, Qt::AlignLeft);
    column->addWidget(measurement_, 0, Qt::AlignLeft);
    row->addLayout(column);
    row->addWidget(new Divider(this), 0, Qt::AlignVCenter);

    mode_ = new BarButton(buttonOptions({}, {}, call(actions_.onToggleMode)), this);
    cancel_ = new BarButton(buttonOptions(QStringLiteral("xmark"),
                                          L(QStringLiteral("scroll.hud.cancel")) + QStringLiteral(" (") +
                                              KeyTable::keyLabel(escapeKey) + QLatin1Char(')'),
                                          call(actions_.onCancel)),
                            this);
    BarButtonOptions finish = buttonOptions(QStringLiteral("checkmark"),
                                            L(QStringLiteral("scroll.hud.finish")) + QStringLiteral(" (") +
                                                KeyTable::keyLabel(returnKey) + QLatin1Char(')'),
                                            call(actions_.onFinish));
    finish.prominent = true;
    finish_ = new BarButton(finish, this);
    for (BarButton* button : {mode_, cancel_, finish_})
        row->addWidget(button, 0, Qt::AlignVCenter);

    connect(&model, &ScrollCaptureBarModel::changed, this, [this] { refresh(); });
    refresh();
}

QString ScrollCaptureBar::hintText() const {
    return static_cast<Line*>(hint_)->text();
}

QString ScrollCaptureBar::measurementLine() const {
    return static_cast<Line*>(measurement_)->text();
}

void ScrollCaptureBar::refresh() {
    const bool warning = isWarning(model_);
    const std::optional<QColor> orange = warning ? std::optional<QColor>(warningColor()) : std::nullopt;
    static_cast<StatusIcon*>(icon_)->set(statusSymbol(model_), orange);
    static_cast<Line*>(hint_)->set(L(hintKey(model_)), orange);
    static_cast<Line*>(measurement_)->set(measurementText(model_.capturedPoints(), model_.progress()));

    BarButtonOptions mode = mode_->options();
    mode.symbol = model_.autoMode() ? QStringLiteral("hand.draw") : QStringLiteral("wand.and.rays");
    mode.caption = L(model_.autoMode() ? QStringLiteral("scroll.hud.switchManual")
                                       : QStringLiteral("scroll.hud.switchAuto"));
    mode_->setOptions(mode);
    mode_->setVisible(model_.autoAvailable());
    adjustSize();
}
