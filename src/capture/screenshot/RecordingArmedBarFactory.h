#pragma once
#include "shared/ui/ToolbarDragModifier.h"

#include <functional>

class QWidget;
class RecordingArmedModel;

// The floating bar over a region armed for recording: the recording choices of its model
// (format, pin after a GIF, camera, effects) with start, cancel, screenshot and camera-menu
// actions. The recording interface installs the maker of its content once at start-up;
// while none is installed an armed region shows no bar (Return starts, Escape cancels).
namespace RecordingArmedBar {

struct Actions {
    std::function<void()> onStart;
    std::function<void()> onCancel;
    std::function<void()> onSwitchToScreenshot;
    std::function<void()> onCameraMenu;
    // Moves the floating bar: total translation (x right, y down) and the first report.
    ToolbarDragModifier::OnDrag onDrag;
    std::function<void()> onDragEnded;
};

// Makes the bar's content over the model (which it observes); the overlay hosts it in its
// floating container. A null widget means no bar.
using Factory = std::function<QWidget*(RecordingArmedModel& model, Actions actions)>;

inline Factory& installedFactory() {
    static Factory factory;
    return factory;
}
inline void setFactory(Factory factory) {
    installedFactory() = std::move(factory);
}

} // namespace RecordingArmedBar
