#pragma once

// Marks a window class as the application's own capture chrome: the region overlay
// never offers it for picking, and our own display grabs leave it out.
class CaptureChromeWindow {
public:
    virtual ~CaptureChromeWindow() = default;
};
