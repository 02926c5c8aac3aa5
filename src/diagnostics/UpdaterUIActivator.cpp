#include "diagnostics/UpdaterUIActivator.h"

namespace {
template <typename F, typename... Args> void call(const F& closure, Args&&... arguments) {
    if (closure)
        closure(std::forward<Args>(arguments)...);
}
} // namespace

void UpdaterUIActivator::didFindValidUpdate(const QString& displayVersion) {
    call(onDidFindUpdate, displayVersion);
}

void UpdaterUIActivator::didDownloadUpdate(const QString& displayVersion) {
    call(onScheduledUpdateState, displayVersion, true);
}

void UpdaterUIActivator::didNotFindUpdate() {
    call(onNoUpdate);
}

bool UpdaterUIActivator::shouldHandleShowingScheduledUpdate(const QString& displayVersion, bool) {
    // The program shows the reminder itself, not the framework's standard window.
    call(onScheduledUpdateState, displayVersion, false);
    return false;
}

void UpdaterUIActivator::willShowUpdate() {
    call(onWillPresentUI);
}
void UpdaterUIActivator::willShowModalAlert() {
    call(onWillPresentUI);
}
void UpdaterUIActivator::didShowModalAlert() {
    call(onDidFinishUI);
}
void UpdaterUIActivator::willFinishUpdateSession() {
    call(onDidFinishUI);
}
