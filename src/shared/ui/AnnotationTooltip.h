#pragma once
// The one help-text tooltip of the floating toolbars: a small dark label panel next to
// the control under the pointer. The composition root makes one and hands it to the
// toolbars, which attach it to themselves; their controls find it through their parents,
// as they find their placement. It shows at once, never takes a click, and stays until
// cancelled or replaced.
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <optional>

class Screens;

class AnnotationTooltip {
public:
    enum class Placement {
        // Centred above the rectangle.
        above,
        // Vertically centred beside the rectangle, on the side facing the screen's middle.
        beside,
    };

    static constexpr double gap = 11;
    static constexpr double pointerGap = 20;
    static constexpr double screenMargin = 4;
    static constexpr double fontSize = 12.5;

    // The screens must outlive the tooltip.
    explicit AnnotationTooltip(Screens& screens) : screens_(screens) {}
    AnnotationTooltip(const AnnotationTooltip&) = delete;
    AnnotationTooltip& operator=(const AnnotationTooltip&) = delete;
    ~AnnotationTooltip() { cancel(); }

    // Shows the text next to the rectangle (global screen coordinates, y upwards), or
    // next to the pointer when there is none. Replaces any tooltip shown before.
    void show(const QString& text, std::optional<QRectF> rect, Placement placement = Placement::above);
    // Hides the tooltip; harmless when none is shown.
    void cancel();

    bool isShown() const { return !panel_.isNull(); }
    QString text() const;
    // The panel on screen, or none.
    QWidget* panel() const { return panel_.data(); }

    // The tooltip's size for a label of the given size.
    static QSizeF tooltipSize(const QSizeF& labelSize) {
        return {labelSize.width() + 14, labelSize.height() + 7};
    }
    // The lower-left corner of a tooltip of the size, in global screen coordinates.
    // `screenFrame` is the frame of the pointer's screen, none when the pointer is on no screen.
    static QPointF origin(const QSizeF& size, std::optional<QRectF> rect, Placement placement,
                          const QPointF& pointer, std::optional<QRectF> screenFrame);

    // The placement a toolbar chose for the controls inside it (above when none did).
    static Placement placementFor(const QWidget* widget);
    // Chooses the placement for every control inside the toolbar.
    static void setPlacement(QWidget* toolbar, Placement placement);

    // The tooltip the controls inside the toolbar show (none: the one of the toolbar's
    // parents, else nothing). It must outlive the toolbar's controls.
    static void attach(QWidget* toolbar, AnnotationTooltip* tooltip);
    // The tooltip attached to the widget or the nearest of its parents, or none.
    static AnnotationTooltip* of(const QWidget* widget);

private:
    Screens& screens_;
    QPointer<QWidget> panel_;
};

// Shows the text in the view's tooltip (AnnotationTooltip::of) while the pointer is over
// the view, whatever the view's enabled state.
void barTooltip(QWidget* view, const QString& text);
