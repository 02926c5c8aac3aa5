#pragma once
// One round colour swatch of the toolbar: a 16-point disc with a ring that shows whether
// it is the editor's stroke colour. Each press reports its click count (1, 2, 3, ...),
// also when the toolbar's window is not the active one. Screen readers see a button named
// by its colour, checked while it is the stroke colour.
#include "annotation/RGBAColor.h"
#include "shared/ui/AccessibleButton.h"
#include "shared/ui/ClickCounter.h"

#include <QWidget>
#include <functional>

// The colour as the swatch shows it: sRGB components, opacity from alpha.
QColor displayColor(const RGBAColor& color);

class ColorSwatch : public QWidget, public AccessibleButton {
    Q_OBJECT
public:
    static constexpr double side = 16;
    // Channels closer than this to the stroke colour count as the same colour.
    static constexpr double sameColorTolerance = 0.02;

    explicit ColorSwatch(QWidget* parent = nullptr);

    // The colour shown, whether it is selected, and what a press does.
    void setColor(const RGBAColor& color, bool selected);
    void setOnClick(std::function<void(int clickCount)> onClick) { onClick_ = std::move(onClick); }
    const RGBAColor& color() const { return color_; }
    bool isSelected() const { return selected_; }

    // Whether a swatch of the colour shows the stroke colour as selected (alpha ignored).
    static bool matches(const RGBAColor& color, const RGBAColor& stroke);
    // What a screen reader calls a swatch: a palette colour's name ("Red"), else its code
    // ("#1E90FF").
    static QString accessibleName(const RGBAColor& color);
    std::optional<bool> accessibleChecked() const override { return selected_; }
    // Draws a swatch into any painter (tests and the gallery use it).
    static void paintSwatch(QPainter& painter, const QRectF& rect, const RGBAColor& color, bool selected,
                            const QColor& accent, const QColor& secondary);

    QSize sizeHint() const override { return {int(side), int(side)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    RGBAColor color_;
    bool selected_ = false;
    std::function<void(int)> onClick_;
    ClickCounter clicks_;
};
