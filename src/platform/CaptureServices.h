#pragma once
#include <memory>

class AccessibilityTree;
class CaptureDisplays;
class SleepWatcher;
class WindowServer;

// Backends of the capture facilities, chosen like those of Platform.h: the Linux
// backend on first use unless one was installed.
namespace Platform {
CaptureDisplays& captureDisplays();
void setCaptureDisplays(std::unique_ptr<CaptureDisplays> displays);

WindowServer& windowServer();
void setWindowServer(std::unique_ptr<WindowServer> server);

AccessibilityTree& accessibilityTree();
void setAccessibilityTree(std::unique_ptr<AccessibilityTree> tree);

SleepWatcher& sleepWatcher();
void setSleepWatcher(std::unique_ptr<SleepWatcher> watcher);
} // namespace Platform
