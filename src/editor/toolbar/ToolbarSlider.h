#pragma once
// One continuous control of the annotation toolbar: an optional icon, a slider over a
// value of the editor and a numeric read-out. A press on the knob or the track opens a
// style gesture of the editor and the release closes it, so a whole drag is at most one
// undo step; a double click on the read-out resets the value the same way.
#include "editor/session/AnnotationEditorController.h"

#include <QLabel>
#include <QSlider>
#include <QWidget>
#include <functional>
#include <optional>

class QHBoxLayout;

class ToolbarSlider : public QWidget {
    Q_OBJECT
public:
    // The slider's positions over any range: fine enough for every value the editor keeps.
    static constexpr int steps = 10000;

    enum class Readout {
        // A whole number cut toward zero.
        whole,
        // The value × 100 rounded, then "%".
        percent,
    };

    struct Look {
        std::optional<QString> icon;
        double sliderWidth = 110;
        double readoutWidth = 26;
        Readout readout = Readout::whole;
        std::optional<QString> tooltip;
    };

    // What the control shows and writes; set anew whenever the editor changes, as the
    // range and the reset value follow the tool and the selection.
    struct Binding {
        std::function<double()> read;
        std::function<void(double)> write;
        AnnotationEditorController::Range range{0, 1};
        double defaultValue = 0;
    };

    ToolbarSlider(AnnotationEditorController& controller, Look look, QWidget* parent = nullptr);

    void setBinding(Binding binding);
    // A new icon symbol (the intensity slider's follows the effect kind).
    void setIcon(const QString& symbol);
    const Binding& binding() const { return binding_; }

    QSlider* slider() const { return slider_; }
    QLabel* readout() const { return readout_; }
    QString iconSymbol() const { return iconSymbol_; }
    bool isInteracting() const { return interacting_; }
    // The knob's centre in the slider's coordinates.
    QPoint knobCenter() const;

    // The value of a slider position and the position of a value.
    static double valueAt(int position, const AnnotationEditorController::Range& range);
    static int positionOf(double value, const AnnotationEditorController::Range& range);

    // What a double click on the read-out does.
    void resetToDefault();

private:
    void beginInteraction();
    void endInteraction();
    void showValue();

    AnnotationEditorController& controller_;
    Look look_;
    Binding binding_;
    QLabel* icon_ = nullptr;
    QString iconSymbol_;
    QSlider* slider_;
    QLabel* readout_;
    bool interacting_ = false;
    bool showing_ = false;
};
