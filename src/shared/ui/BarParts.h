#pragma once
// The small parts the floating bars share (recording, audio recording, scroll capture and
// the bar over a region armed for recording): a button's options at the bar's size, an
// action that may be unset, the hairline between groups, a line of text that keeps its
// size, and the dot that tells a running recording from a paused one.
#include "shared/ui/BarButton.h"

#include <QColor>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class QFont;
class QFontMetricsF;

namespace BarParts {
// A button of `size` points showing `symbol`, with `caption` as its tooltip.
BarButtonOptions buttonOptions(const QString& symbol, const QString& caption, double size,
                               std::function<void()> action);
// Runs `action` when it is set; the bars' actions are optional.
std::function<void()> ifSet(const std::function<void()>& action);
} // namespace BarParts

// A vertical hairline `height` points high between a bar's groups.
class BarDivider final : public QWidget {
public:
    BarDivider(double height, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The recording's status: red while recording, orange while paused; 8 points across.
class RecordingStatusDot final : public QWidget {
public:
    explicit RecordingStatusDot(QWidget* parent);
    void setPaused(bool paused);
    bool isPaused() const { return paused_; }
    static QColor color(bool paused);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool paused_ = false;
};

// One line of text at its own size, never squeezed. With tabular digits every digit takes the
// widest one's cell, so that a running count does not shift as it changes.
class BarText final : public QWidget {
public:
    // `secondary` draws in the secondary label colour rather than the label colour.
    BarText(const QFont& font, bool secondary, bool tabularDigits, QWidget* parent);
    // The text, and a colour in place of the label colour; none restores it.
    void set(const QString& text, std::optional<QColor> colour = std::nullopt);
    const QString& text() const { return text_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double advance(const QFontMetricsF& metrics, QChar c) const;

    QString text_;
    std::optional<QColor> colour_;
    bool secondary_;
    bool tabular_;
};
