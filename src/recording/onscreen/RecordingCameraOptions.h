#pragma once
// Every setting of the camera bubble at one moment, and what the bubble's choices mean:
// the shapes' proportions and corners, the size presets, the backgrounds that need a
// person mask, the borders and the corners of the region.
#include "platform/CaptureDevices.h"
#include "shared/settings/FeatureChoices.h"

#include <QColor>
#include <QHashFunctions>
#include <QPointF>
#include <QSizeF>
#include <array>
#include <optional>

struct AppSettings;
class RecordingCameraPreferences;

namespace RecordingCameraShapes {
// Height over width of the content: 1 for circle and square, 16:9 and 4:3 landscape.
double aspectRatio(RecordingCameraShape shape);
// Half the shorter side for the circle; a quarter of it, at most 14, for the others.
double cornerRadius(RecordingCameraShape shape, const QSizeF& size);
} // namespace RecordingCameraShapes

namespace RecordingCameraSizePresets {
std::optional<RecordingCameraSizePreset> fromRawValue(qint64 raw);
// The preset of the rounded width (halves away from zero); none for any other width.
std::optional<RecordingCameraSizePreset> matching(double points);
// By the region's shorter side: below 500 small, below 1000 medium, else large.
RecordingCameraSizePreset automatic(const QSizeF& region);
} // namespace RecordingCameraSizePresets

namespace RecordingCameraBackgrounds {
// Blur and remove work on a person mask of every frame.
bool needsSegmentation(RecordingCameraBackground background);
} // namespace RecordingCameraBackgrounds

namespace RecordingCameraBorders {
// The line's width in points.
double width(RecordingCameraBorder border);
// White at 0.92, or the given accent colour; none without a line.
std::optional<QColor> color(RecordingCameraBorder border, const QColor& accent);
} // namespace RecordingCameraBorders

namespace RecordingCameraCorners {
// In the relative coordinates of the bubble's position: x 0 left to 1 right, y 0 bottom to 1 top.
QPointF relativePosition(RecordingCameraCorner corner);
} // namespace RecordingCameraCorners

struct RecordingCameraOptions {
    bool enabled = false;
    // None: the system's default camera.
    std::optional<QString> deviceID;
    // The content's width in points; 0 or less is automatic.
    double size = 0;
    RecordingCameraShape shape = RecordingCameraShape::circle;
    bool mirrored = false;
    // Digital zoom, 1 to 2.5.
    double zoom = 1;
    // Offset of the zoomed crop, each axis -1 to 1; 0 is centred.
    QPointF pan;
    RecordingCameraBackground background = RecordingCameraBackground::none;
    RecordingCameraBorder border = RecordingCameraBorder::white;
    bool shadow = true;
    // Kept for the stored choice; no camera here offers automatic framing.
    bool centerStage = false;
    RecordingCameraQuality quality = RecordingCameraQuality::hd720;

    static constexpr double automaticSize = 0;
    static constexpr double maximumZoom = 2.5;
    static constexpr std::array<double, 5> zoomPresets = {1.0, 1.25, 1.5, 2.0, 2.5};

    // The options a recording sets the bubble up with: the camera fields of the settings,
    // the border, shadow and framing of the preferences.
    static RecordingCameraOptions fromSettings(const AppSettings& settings,
                                               const RecordingCameraPreferences& preferences);

    bool sizeIsAutomatic() const { return size <= 0; }
    // `size` when above 0, else 120, 160 or 220 by the region's shorter side.
    double resolvedSize(const QSizeF& region) const;
    // Zoomed pictures need the larger frames.
    RecordingCameraQuality effectiveQuality() const;
    // Only the cut-out person is drawn without a background.
    bool drawsChrome() const { return background != RecordingCameraBackground::remove; }

    // A stored camera id counts only when it names one of the listed cameras; any other
    // text (a removed camera, an edited settings file) means the default camera, so a stored
    // value never chooses what is opened.
    static std::optional<QString> listedDeviceID(const std::optional<QString>& deviceID,
                                                 const QList<CaptureDevice>& cameras);

    bool operator==(const RecordingCameraOptions&) const = default;
};
size_t qHash(const RecordingCameraOptions& options, size_t seed = 0);
