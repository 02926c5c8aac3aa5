#include "editor/live/LiveAnnotationToolbarModel.h"

#include "shared/settings/LiveDrawingPalette.h"

LiveAnnotationToolbarModel::LiveAnnotationToolbarModel(QObject* parent) : QObject(parent) {}

void LiveAnnotationToolbarModel::setTool(LiveAnnotationTool tool) {
    tool_ = tool;
    emit toolChanged(tool_);
}

void LiveAnnotationToolbarModel::setColor(const RGBAColor& color) {
    color_ = color;
    emit colorChanged(color_);
}

void LiveAnnotationToolbarModel::setBackdrop(LiveAnnotationBackdrop backdrop) {
    backdrop_ = backdrop;
    emit backdropChanged(backdrop_);
}

const QList<RGBAColor>& LiveAnnotationToolbarModel::palette() {
    return LiveDrawingPalette::colors();
}

std::optional<RGBAColor> LiveAnnotationToolbarModel::cycledColor(const RGBAColor& current, bool backward) {
    const QList<RGBAColor>& colors = palette();
    if (colors.isEmpty())
        return std::nullopt;
    const qsizetype count = colors.size();
    const qsizetype index = colors.indexOf(current);
    if (index < 0)
        return colors.first();
    return colors.at(backward ? (index + count - 1) % count : (index + 1) % count);
}
