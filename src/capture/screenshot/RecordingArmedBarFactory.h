#pragma once
#include "shared/ui/ToolbarDragModifier.h"

#include <functional>

class QWidget;
class RecordingArmedModel;

// How the overlay gets the floating bar over a region armed for recording (the recording
// choices of its model with start, cancel, screenshot and camera-menu actions) without
// depending on the recording interface, which installs the maker of the bar once at
// start-up. While none is installed an armed region shows no bar (Return starts, Escape
// cancels).
namespace RecordingArmedBarFactory {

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

inline Factory& installed() {
    static Factory factory;
    return factory;
}
inline void install(Factory factory) {
    installed() = std::move(factory);
}

} // namespace RecordingArmedBarFactory
