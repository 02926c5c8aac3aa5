#pragma once
// The camera bubble's settings kept beside the settings value: border, shadow, automatic
// framing, the bubble's place in the region and each camera's zoom and pan. Every member
// reads or writes the store when called; nothing is cached.
#include "shared/settings/FeatureChoices.h"

#include <QPointF>
#include <QString>
#include <optional>

class PreferencesStore;

class RecordingCameraPreferences {
public:
    struct Framing {
        double zoom = 1;
        QPointF pan;
        bool operator==(const Framing&) const = default;
    };

    explicit RecordingCameraPreferences(PreferencesStore& defaults) : defaults_(&defaults) {}

    PreferencesStore& defaults() const { return *defaults_; }

    // "none" and "accent" as stored; anything else, or nothing, is white.
    RecordingCameraBorder border() const;
    void setBorder(RecordingCameraBorder border);
    // True unless a Boolean says otherwise.
    bool shadow() const;
    void setShadow(bool shadow);
    bool centerStage() const;
    void setCenterStage(bool on);
    // Relative place of the bubble in the region (x 0 left to 1 right, y 0 bottom to 1 top),
    // unclamped; the bottom right corner until an x is stored. A value that is no finite
    // number counts as absent.
    QPointF position() const;
    void setPosition(const QPointF& position);
    // The camera's zoom (1 to 2.5) and pan (-1 to 1 each), clamped when read; neutral until
    // a finite zoom is stored for it. None is the default camera.
    Framing framingForDeviceID(const std::optional<QString>& deviceID) const;
    void setFramingForDeviceID(const Framing& framing, const std::optional<QString>& deviceID);

    // "recording.camera.framing.<id or systemDefault>.<component>".
    static QString framingKey(const std::optional<QString>& deviceID, const QString& component);

    bool operator==(const RecordingCameraPreferences&) const = default;

private:
    std::optional<double> finiteNumber(const QString& key) const;

    PreferencesStore* defaults_;
};
