#pragma once
// The tool, colour and board that the drawing overlay of a recording shares between its
// controller, its toolbar and its context menu. Every write notifies, even of the same value,
// so that a view bound to it redraws.
#include "annotation/RGBAColor.h"
#include "editor/live/LiveAnnotationTool.h"
#include "shared/ui/LiveAnnotationBackdrop.h"

#include <QList>
#include <QObject>
#include <optional>

class LiveAnnotationToolbarModel : public QObject {
    Q_OBJECT
public:
    explicit LiveAnnotationToolbarModel(QObject* parent = nullptr);

    LiveAnnotationTool tool() const { return tool_; }
    void setTool(LiveAnnotationTool tool);
    RGBAColor color() const { return color_; }
    void setColor(const RGBAColor& color);
    LiveAnnotationBackdrop backdrop() const { return backdrop_; }
    void setBackdrop(LiveAnnotationBackdrop backdrop);

    // The six colours offered by the live toolbars and the context menu's colour strip.
    static const QList<RGBAColor>& palette();
    // The palette colour after (or before) this one, wrapping round at both ends; the first
    // after a colour outside the palette. None without a palette.
    static std::optional<RGBAColor> cycledColor(const RGBAColor& current, bool backward);

signals:
    void toolChanged(LiveAnnotationTool tool);
    void colorChanged(const RGBAColor& color);
    void backdropChanged(LiveAnnotationBackdrop backdrop);

private:
    LiveAnnotationTool tool_ = LiveAnnotationTool::pen;
    RGBAColor color_ = RGBAColor::Palette::red;
    LiveAnnotationBackdrop backdrop_ = LiveAnnotationBackdrop::none;
};
