#pragma once
// The capture coordinator as the hot keys, the tray menu and the capture library
// drive it.
#include "stickers/model/StickerPayload.h"

#include <QImage>
#include <QList>
#include <functional>
#include <optional>

class PresentationControlling;

class CaptureCoordinating {
public:
    virtual ~CaptureCoordinating() = default;
    // Called whenever the screen or audio recording changes state, and at every tick.
    std::function<void()> onRecordingStateChange;
    std::function<void(double elapsedSeconds)> onRecordingTick;
    // A sticker was pinned or closed, or all were shown or hidden: what the tray's sticker
    // item reads has changed.
    std::function<void()> onStickersChanged;
    // A running capture session asked to start or stop presentation mode.
    std::function<void()> onPresentationToggleRequested;
    // The presentation controller whose snapshots are delivered like captures; none leaves
    // them alone. Read by start().
    PresentationControlling* presentation = nullptr;

    // Wires the controllers' reports; once, after the callbacks above are set.
    virtual void start() = 0;
    // The entries: each lets the host prepare, waiting the extra delay, then starts.
    virtual void captureRegion(double extraDelay) = 0;
    virtual void captureText(double extraDelay) = 0;
    virtual void translateRegion(double extraDelay) = 0;
    virtual void captureScrolling(double extraDelay) = 0;
    virtual void captureFullScreen(double extraDelay) = 0;
    // After a countdown of the seconds (none: the screenshot delay setting).
    virtual void captureRegionAfterDelay(std::optional<int> seconds) = 0;
    // True when a countdown was running and is now cancelled.
    virtual bool cancelDelayedCapture() = 0;

    virtual void toggleRecording() = 0;
    virtual void recordFullScreen() = 0;
    virtual void toggleRecordingPause() = 0;
    virtual void toggleAudioRecording() = 0;
    virtual void toggleAudioRecordingPause() = 0;
    virtual bool isRecording() const = 0;
    virtual bool isRecordingPaused() const = 0;
    virtual bool isAudioRecordingActive() const = 0;
    virtual bool isAudioRecordingPaused() const = 0;

    // Stickers for content the application hands over.
    virtual void pin(const QList<StickerPayload>& payloads) = 0;
    // Opens the image as a sticker being edited; its result is delivered like a capture's.
    virtual void annotate(const QImage& image, double scale, bool translating, bool freshCapture) = 0;
    // The clipboard's image in the editor; a beep without one.
    virtual void annotateClipboardImage() = 0;
    // What the clipboard holds as a sticker; a beep when nothing on it can be pinned.
    virtual void pinClipboard() = 0;
    virtual void toggleAllStickers() = 0;
    virtual int stickerCount() const = 0;
    virtual int hiddenStickerCount() const = 0;
};
