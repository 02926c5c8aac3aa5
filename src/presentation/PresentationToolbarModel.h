#pragma once
// What the presentation toolbar shows: the input mode, tool, colour, board, magnifier and
// effects switches, whether any ink exists, its orientation and the exit key's name. The
// controller writes it; the bar redraws on `changed`.
#include "annotation/RGBAColor.h"
#include "liveeffects/LiveDrawing.h"
#include "shared/settings/FeatureChoices.h"

#include <QList>
#include <QObject>
#include <QString>
#include <optional>

class PresentationToolbarModel final : public QObject {
    Q_OBJECT
public:
    explicit PresentationToolbarModel(QObject* parent = nullptr) : QObject(parent) {}

    LiveDrawing mode() const { return mode_; }
    void setMode(LiveDrawing mode) { assign(mode_, mode); }
    LiveAnnotationTool tool() const { return tool_; }
    void setTool(LiveAnnotationTool tool) { assign(tool_, tool); }
    RGBAColor color() const { return color_; }
    void setColor(const RGBAColor& color) { assign(color_, color); }
    LiveAnnotationBackdrop backdrop() const { return backdrop_; }
    void setBackdrop(LiveAnnotationBackdrop backdrop) { assign(backdrop_, backdrop); }
    bool magnifier() const { return magnifier_; }
    void setMagnifier(bool on) { assign(magnifier_, on); }
    // Whether any presentation effect is switched on.
    bool effectsOn() const { return effectsOn_; }
    void setEffectsOn(bool on) { assign(effectsOn_, on); }
    // Whether any surface holds ink.
    bool hasInk() const { return hasInk_; }
    void setHasInk(bool has) { assign(hasInk_, has); }
    // Set by the toolbar panel when it lays the bar out as a column.
    bool isVertical() const { return isVertical_; }
    void setVertical(bool vertical) { assign(isVertical_, vertical); }
    // The presentation hot key's name, for the exit button's caption.
    std::optional<QString> exitHotkey() const { return exitHotkey_; }
    void setExitHotkey(const std::optional<QString>& name) { assign(exitHotkey_, name); }

    // The colours offered on the bar: the live drawing palette.
    static const QList<RGBAColor>& palette();

signals:
    void changed();

private:
    template <typename T> void assign(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        emit changed();
    }

    LiveDrawing mode_ = LiveDrawing::off;
    LiveAnnotationTool tool_ = LiveAnnotationTool::pen;
    RGBAColor color_ = RGBAColor::Palette::red;
    LiveAnnotationBackdrop backdrop_ = LiveAnnotationBackdrop::none;
    bool magnifier_ = false;
    bool effectsOn_ = false;
    bool hasInk_ = false;
    bool isVertical_ = false;
    std::optional<QString> exitHotkey_;
};
