#pragma once
#include "screen/CapturedDisplay.h"
#include "screen/EarlyDisplayFreeze.h"

#include <QFuture>
#include <QList>
#include <memory>
#include <optional>

// The seam through which the region session takes display and window images.
class DisplayCapturing {
public:
    explicit DisplayCapturing(CaptureDisplays& displays) : displays_(displays) {}
    virtual ~DisplayCapturing() = default;

    virtual QFuture<std::optional<CapturedDisplay>> capture(const CaptureScreen& screen) = 0;
    // The window's own image, or none (the caller then crops the frozen display).
    virtual QFuture<std::optional<QImage>> captureWindow(quint32 windowID);
    // A started freeze of the screen, or none.
    virtual std::shared_ptr<EarlyDisplayFreeze> beginEarlyFreeze(const CaptureScreen& screen);
    // Every display that could be captured.
    virtual QFuture<QList<CapturedDisplay>> captureAllScreens();

    // The display under the pointer, else the primary one.
    QFuture<std::optional<CapturedDisplay>> captureScreenUnderCursor();
    // All displays grabbed at once on the calling thread, failures dropped.
    QList<CapturedDisplay> captureAllScreensSynchronously();

    CaptureDisplays& displays() const { return displays_; }

private:
    CaptureDisplays& displays_;
};
