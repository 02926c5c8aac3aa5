#include "capture/live/LiveAnnotationToolbarModel.h"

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
    static const QList<RGBAColor> colors{RGBAColor::Palette::red,   RGBAColor::Palette::yellow,
                                         RGBAColor::Palette::green, RGBAColor::Palette::blue,
                                         RGBAColor::Palette::white, RGBAColor::Palette::black};
    return colors;
}
