#include "platform/CaptureServices.h"

#include "platform/AccessibilityTree.h"
#include "platform/CaptureDisplays.h"
#include "platform/SleepWatcher.h"
#include "platform/WindowServer.h"
#include "platform/linux/AtspiAccessibilityTree.h"
#include "platform/linux/LogindSleepWatcher.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbWindowServer.h"

#include <QMutex>

namespace {

QMutex captureMutex;

template <typename T> std::unique_ptr<T>& slot() {
    static std::unique_ptr<T> instance;
    return instance;
}

template <typename T, typename Make> T& instanceOf(Make make) {
    QMutexLocker lock(&captureMutex);
    auto& s = slot<T>();
    if (!s)
        s = make();
    return *s;
}

template <typename T> void install(std::unique_ptr<T> next) {
    QMutexLocker lock(&captureMutex);
    slot<T>() = std::move(next);
}

} // namespace

CaptureDisplays& Platform::captureDisplays() {
    return instanceOf<CaptureDisplays>([] { return std::make_unique<XcbCaptureDisplays>(); });
}
void Platform::setCaptureDisplays(std::unique_ptr<CaptureDisplays> displays) {
    install(std::move(displays));
}

WindowServer& Platform::windowServer() {
    return instanceOf<WindowServer>([] { return std::make_unique<XcbWindowServer>(); });
}
void Platform::setWindowServer(std::unique_ptr<WindowServer> server) {
    install(std::move(server));
}

AccessibilityTree& Platform::accessibilityTree() {
    return instanceOf<AccessibilityTree>([] { return std::make_unique<AtspiAccessibilityTree>(); });
}
void Platform::setAccessibilityTree(std::unique_ptr<AccessibilityTree> tree) {
    install(std::move(tree));
}

SleepWatcher& Platform::sleepWatcher() {
    return instanceOf<SleepWatcher>([] { return std::make_unique<LogindSleepWatcher>(); });
}
void Platform::setSleepWatcher(std::unique_ptr<SleepWatcher> watcher) {
    install(std::move(watcher));
}
