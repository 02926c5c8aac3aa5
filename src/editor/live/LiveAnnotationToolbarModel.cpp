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
