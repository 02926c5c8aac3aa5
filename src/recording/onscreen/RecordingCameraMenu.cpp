#include "recording/onscreen/RecordingCameraMenu.h"

#include "shared/localization/Localization.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::optional<double> RecordingCameraAction::number() const {
    if (const double* value = std::get_if<double>(&payload_))
        return *value;
    return std::nullopt;
}

bool RecordingCameraMenuNode::Content::operator==(const Content& other) const {
    return value_ == other.value_;
}

RecordingCameraCapabilities::RecordingCameraCapabilities(const QList<CaptureDevice>& cameraList, double side,
                                                         bool centerStage)
    : maximumSide(side), centerStageSupported(centerStage) {
    for (const CaptureDevice& camera : cameraList) {
        if (!cameras.contains(camera.id))
            cameraOrder.append(camera.id);
        cameras.insert(camera.id, camera.name);
    }
}

namespace RecordingCameraMenu {
namespace {

QString withValue(const QString& section, const QString& value) {
    return section + QStringLiteral(" \u00B7 ") + value;
}

QString sizeText(double size) {
    if (size <= 0)
        return L(QStringLiteral("record.camera.size.auto"));
    if (const auto preset = RecordingCameraSizePresets::matching(size))
        return title(*preset);
    return L(QStringLiteral("record.camera.size.custom"), qint64(std::trunc(size)));
}

RecordingCameraMenuNode item(const QString& title, const RecordingCameraAction& action, bool isOn,
                             bool isEnabled = true) {
    return {title, RecordingCameraMenuNode::Content::action(action), isOn, isEnabled};
}

RecordingCameraMenuNode submenu(const QString& title, const QList<RecordingCameraMenuNode>& children,
                                bool isEnabled = true) {
    return {title, RecordingCameraMenuNode::Content::submenu(children), false, isEnabled};
}

} // namespace

QString zoomLabel(double zoom) {
    const double r = std::round(zoom * 100) / 100;
    char text[64];
    if (r == std::round(r))
        std::snprintf(text, sizeof text, "%.0fx", r);
    else
        std::snprintf(text, sizeof text, "%.2gx", r);
    return QString::fromLatin1(text);
}

QList<RecordingCameraMenuNode> nodes(const RecordingCameraOptions& options,
                                     const RecordingCameraCapabilities& capabilities) {
    QList<RecordingCameraMenuNode> result;

    QList<RecordingCameraMenuNode> sizes{
        RecordingCameraMenuNode::hint(L(QStringLiteral("record.camera.hint.size"))),
        item(L(QStringLiteral("record.camera.size.auto")), RecordingCameraAction::size(0),
             options.size <= 0)};
    for (const RecordingCameraSizePreset preset : allRecordingCameraSizePresets()) {
        const int points = pointSize(preset);
        sizes.append(item(title(preset), RecordingCameraAction::size(points),
                          options.size > 0 && std::round(options.size) == points,
                          points <= capabilities.maximumSide));
    }
    result.append(submenu(withValue(L(QStringLiteral("record.camera.size")), sizeText(options.size)), sizes));

    QList<RecordingCameraMenuNode> zooms{
        RecordingCameraMenuNode::hint(L(QStringLiteral("record.camera.hint.zoom")))};
    for (const double preset : RecordingCameraOptions::zoomPresets)
        zooms.append(item(zoomLabel(preset), RecordingCameraAction::zoom(preset),
                          std::abs(preset - options.zoom) < 0.01));
    result.append(
        submenu(withValue(L(QStringLiteral("record.camera.zoom")), zoomLabel(options.zoom)), zooms));

    QList<RecordingCameraMenuNode> shapes;
    for (const RecordingCameraShape shape : allCases<RecordingCameraShape>())
        shapes.append(item(title(shape), RecordingCameraAction::shape(shape), shape == options.shape));
    result.append(submenu(withValue(L(QStringLiteral("record.camera.shape")), title(options.shape)), shapes));

    QList<RecordingCameraMenuNode> corners;
    for (const RecordingCameraCorner corner : allRecordingCameraCorners())
        corners.append(item(title(corner), RecordingCameraAction::corner(corner), false));
    result.append(submenu(L(QStringLiteral("record.camera.position")), corners));

    QList<RecordingCameraMenuNode> backgrounds;
    for (const RecordingCameraBackground background : allCases<RecordingCameraBackground>())
        backgrounds.append(item(title(background), RecordingCameraAction::background(background),
                                background == options.background));
    result.append(submenu(withValue(L(QStringLiteral("record.camera.background")), title(options.background)),
                          backgrounds));

    result.append(RecordingCameraMenuNode::separator());
    result.append(item(L(QStringLiteral("record.camera.mirror")), RecordingCameraAction::toggleMirror(),
                       options.mirrored));

    // Border and shadow belong to the frame around the picture, which a removed background drops.
    const bool chrome = options.drawsChrome();
    QList<RecordingCameraMenuNode> borders;
    for (const RecordingCameraBorder border : allCases<RecordingCameraBorder>())
        borders.append(item(title(border), RecordingCameraAction::border(border), border == options.border));
    result.append(submenu(withValue(L(QStringLiteral("record.camera.border")), title(options.border)),
                          borders, chrome));
    result.append(item(L(QStringLiteral("record.camera.shadow")), RecordingCameraAction::toggleShadow(),
                       options.shadow, chrome));

    const bool listsCameras = capabilities.cameraOrder.size() >= 2;
    if (listsCameras) {
        result.append(RecordingCameraMenuNode::separator());
        QList<RecordingCameraMenuNode> devices{item(L(QStringLiteral("record.camera.device.default")),
                                                    RecordingCameraAction::device(std::nullopt),
                                                    !options.deviceID.has_value())};
        for (const QString& id : capabilities.cameraOrder)
            devices.append(item(capabilities.cameras.value(id, id), RecordingCameraAction::device(id),
                                options.deviceID == id));
        result.append(submenu(L(QStringLiteral("record.camera.device")), devices));
    }
    if (capabilities.centerStageSupported) {
        if (!listsCameras)
            result.append(RecordingCameraMenuNode::separator());
        result.append(item(L(QStringLiteral("record.camera.centerStage")),
                           RecordingCameraAction::toggleCenterStage(), options.centerStage));
    }

    result.append(RecordingCameraMenuNode::separator());
    result.append(item(L(QStringLiteral("record.camera.resetFraming")), RecordingCameraAction::resetFraming(),
                       false, options.zoom > 1 || options.pan.x() != 0 || options.pan.y() != 0));
    return result;
}

RecordingCameraOptions apply(const RecordingCameraAction& action, const RecordingCameraOptions& options) {
    RecordingCameraOptions result = options;
    using Case = RecordingCameraAction::Case;
    switch (action.kind()) {
    case Case::size:
        result.size = action.number().value_or(0);
        break;
    case Case::zoom:
        result.zoom = std::clamp(action.number().value_or(1), 1.0, RecordingCameraOptions::maximumZoom);
        break;
    case Case::shape:
        result.shape = *action.asShape();
        break;
    case Case::corner:
        break;
    case Case::background:
        result.background = *action.asBackground();
        break;
    case Case::border:
        result.border = *action.asBorder();
        break;
    case Case::device:
        result.deviceID = *action.asDevice();
        break;
    case Case::toggleMirror:
        result.mirrored = !result.mirrored;
        break;
    case Case::toggleShadow:
        result.shadow = !result.shadow;
        break;
    case Case::toggleCenterStage:
        result.centerStage = !result.centerStage;
        break;
    case Case::resetFraming:
        result.zoom = 1;
        result.pan = QPointF(0, 0);
        break;
    }
    return result;
}

} // namespace RecordingCameraMenu
