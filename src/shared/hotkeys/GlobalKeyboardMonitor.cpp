#include "shared/hotkeys/GlobalKeyboardMonitor.h"

#include "platform/Platform.h"
#include "shared/build/BuildTarget.h"

std::unique_ptr<KeyboardMonitorToken> GlobalKeyboardMonitor::install(quint64 mask,
                                                                     GlobalKeyboardEvents::Handler handler) {
    if (!BuildTarget::current().globalKeyboardMonitoringEnabled())
        return nullptr;
    return Platform::globalKeyboardEvents().addMonitor(mask, std::move(handler));
}

std::unique_ptr<KeyboardMonitorToken> GlobalKeyboardMonitor::install(GlobalKeyboardEvents& events,
                                                                     quint64 mask,
                                                                     GlobalKeyboardEvents::Handler handler) {
    if (!BuildTarget::current().globalKeyboardMonitoringEnabled())
        return nullptr;
    return events.addMonitor(mask, std::move(handler));
}
