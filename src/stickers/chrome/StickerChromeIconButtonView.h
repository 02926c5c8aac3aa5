#pragma once
// The round icon button of a sticker's chrome: a translucent white circle (accent-filled
// while it stands for the mode in use) with a white symbol, the shared toolbar tooltip while
// hovered, and one action when a press is released over it.
#include <QWidget>
#include <functional>
#include <optional>

class HoverSensor;

namespace StickerChromeButtonAppearance {
inline constexpr double hitTargetSide = 20;
inline constexpr double toolbarRowHeight = 20;
inline constexpr double toolbarCapsuleHeight = 32;
inline constexpr double toolbarVerticalPadding = 6;
inline constexpr double symbolPointSize = 12;
inline constexpr double activeSymbolPointSize = 11;
inline constexpr double toolbarBackgroundOpacity = 0.75;
inline constexpr const char* finishSymbolName = "checkmark";
// A disabled button keeps its resting circle and shows its symbol faded.
inline constexpr double disabledForegroundOpacity = 0.35;

inline double backgroundOpacity(bool isActive, bool isHovered) {
    return isActive ? 0.95 : (isHovered ? 0.34 : 0.16);
}
inline bool usesAccentBackground(bool isActive) {
    return isActive;
}
inline double foregroundOpacity(bool, bool) {
    return 1.0;
}
} // namespace StickerChromeButtonAppearance

class StickerChromeIconButtonView : public QWidget {
    Q_OBJECT
public:
    explicit StickerChromeIconButtonView(QWidget* parent = nullptr);
    ~StickerChromeIconButtonView() override;

    // Sets everything the button shows and does at once, then redraws; the views call it
    // whenever what they read changes.
    void setContent(const QString& systemSymbolName, const QString& help, bool isActive,
                    std::function<void()> action);

    QString systemSymbolName() const { return systemSymbolName_; }
    QString help() const { return help_; }
    bool isActive() const { return isActive_; }
    bool isHovered() const { return isHovered_; }
    // A press is held that a release over the button turns into a click.
    bool isPressed() const { return isPressed_; }
    std::function<void()> onClick;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // Draws a button face into any painter (the gallery uses it).
    static void paintFace(QPainter& painter, const QRectF& bounds, const QString& symbol, bool isActive,
                          bool isHovered, bool isEnabled, const QColor& accent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void hoverChanged(bool inside, std::optional<QRectF> frame);

    HoverSensor* sensor_ = nullptr;
    std::optional<QRectF> hoverFrame_;
    QString systemSymbolName_;
    QString help_;
    bool isActive_ = false;
    bool isHovered_ = false;
    bool isPressed_ = false;
};
