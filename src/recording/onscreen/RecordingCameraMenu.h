#pragma once
// The camera bubble's menu as plain values: the options and what the camera and region
// allow go in, a tree of entries with finished titles comes out; the actions the entries
// carry and how each changes the options. No window is involved.
#include "recording/onscreen/RecordingCameraOptions.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <limits>
#include <optional>
#include <variant>

class RecordingCameraAction {
public:
    enum class Case {
        size,
        zoom,
        shape,
        corner,
        background,
        border,
        device,
        toggleMirror,
        toggleShadow,
        toggleCenterStage,
        resetFraming
    };

    // Width in points, 0 for automatic.
    static RecordingCameraAction size(double points) { return {Case::size, points}; }
    static RecordingCameraAction zoom(double zoom) { return {Case::zoom, zoom}; }
    static RecordingCameraAction shape(RecordingCameraShape shape) { return {Case::shape, shape}; }
    static RecordingCameraAction corner(RecordingCameraCorner corner) { return {Case::corner, corner}; }
    static RecordingCameraAction background(RecordingCameraBackground background) {
        return {Case::background, background};
    }
    static RecordingCameraAction border(RecordingCameraBorder border) { return {Case::border, border}; }
    // None: the system's default camera.
    static RecordingCameraAction device(const std::optional<QString>& deviceID) {
        return {Case::device, deviceID};
    }
    static RecordingCameraAction toggleMirror() { return {Case::toggleMirror, std::monostate()}; }
    static RecordingCameraAction toggleShadow() { return {Case::toggleShadow, std::monostate()}; }
    static RecordingCameraAction toggleCenterStage() { return {Case::toggleCenterStage, std::monostate()}; }
    static RecordingCameraAction resetFraming() { return {Case::resetFraming, std::monostate()}; }

    Case kind() const { return kind_; }
    // The size's or the zoom's value.
    std::optional<double> number() const;
    const RecordingCameraShape* asShape() const { return std::get_if<RecordingCameraShape>(&payload_); }
    const RecordingCameraCorner* asCorner() const { return std::get_if<RecordingCameraCorner>(&payload_); }
    const RecordingCameraBackground* asBackground() const {
        return std::get_if<RecordingCameraBackground>(&payload_);
    }
    const RecordingCameraBorder* asBorder() const { return std::get_if<RecordingCameraBorder>(&payload_); }
    const std::optional<QString>* asDevice() const { return std::get_if<std::optional<QString>>(&payload_); }

    bool operator==(const RecordingCameraAction&) const = default;

private:
    using Payload = std::variant<std::monostate, double, RecordingCameraShape, RecordingCameraCorner,
                                 RecordingCameraBackground, RecordingCameraBorder, std::optional<QString>>;
    RecordingCameraAction(Case kind, Payload payload) : kind_(kind), payload_(std::move(payload)) {}
    Case kind_;
    Payload payload_;
};

struct RecordingCameraMenuNode {
    class Content {
    public:
        enum class Case { action, submenu, separator, hint };
        static Content action(const RecordingCameraAction& action) { return Content(action); }
        static Content submenu(const QList<RecordingCameraMenuNode>& children) { return Content(children); }
        static Content separator() { return Content(Separator()); }
        static Content hint() { return Content(Hint()); }

        Case kind() const { return Case(value_.index()); }
        const RecordingCameraAction* asAction() const { return std::get_if<RecordingCameraAction>(&value_); }
        const QList<RecordingCameraMenuNode>* asSubmenu() const {
            return std::get_if<QList<RecordingCameraMenuNode>>(&value_);
        }

        bool operator==(const Content& other) const;

    private:
        struct Separator {
            bool operator==(const Separator&) const = default;
        };
        struct Hint {
            bool operator==(const Hint&) const = default;
        };
        using Value = std::variant<RecordingCameraAction, QList<RecordingCameraMenuNode>, Separator, Hint>;
        explicit Content(Value value) : value_(std::move(value)) {}
        Value value_;
    };

    QString title;
    Content content;
    // Shows a check mark.
    bool isOn = false;
    // Can be chosen, or opened for a submenu.
    bool isEnabled = false;

    static RecordingCameraMenuNode separator() { return {QString(), Content::separator(), false, false}; }
    static RecordingCameraMenuNode hint(const QString& title) {
        return {title, Content::hint(), false, false};
    }

    bool operator==(const RecordingCameraMenuNode&) const = default;
};

// What the camera and the region allow.
struct RecordingCameraCapabilities {
    // Display names by camera id.
    QHash<QString, QString> cameras;
    // The ids in the order the menu lists them.
    QStringList cameraOrder;
    // The widest bubble that fits the region.
    double maximumSide = std::numeric_limits<double>::max();
    bool centerStageSupported = false;

    RecordingCameraCapabilities() = default;
    // A camera listed twice keeps its first place and its last name.
    RecordingCameraCapabilities(const QList<CaptureDevice>& cameras, double maximumSide,
                                bool centerStageSupported);

    bool operator==(const RecordingCameraCapabilities&) const = default;
};

namespace RecordingCameraMenu {
// The top-level entries, titles looked up now.
QList<RecordingCameraMenuNode> nodes(const RecordingCameraOptions& options,
                                     const RecordingCameraCapabilities& capabilities);
// The options after the action; a corner changes none (the bubble moves instead).
RecordingCameraOptions apply(const RecordingCameraAction& action, const RecordingCameraOptions& options);
// "1x", "1.5x", "2.5x": whole factors without decimals, others with two significant digits.
QString zoomLabel(double zoom);
} // namespace RecordingCameraMenu
