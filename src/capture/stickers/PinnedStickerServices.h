#pragma once
// What every sticker window uses of the program, from the composition root: the window,
// screen, clock and input services, the stored pin settings and the content actions'
// collaborators. The references must outlive the stickers; the shared ones are kept alive
// by whoever holds this value.
#include <QRectF>
#include <functional>
#include <memory>

class ApplicationIcons;
class Clipboard;
class GlobalPointerEvents;
class ImageAnalyzerEngine;
class PanelWindows;
class PinnedImageWindowController;
class PinnedStickerChromeSurface;
class PreferencesStore;
class SaveFileDialog;
class Scheduler;
class Screens;
class TextRecognizing;
class WindowServer;

struct PinnedStickerServices {
    PanelWindows& panelWindows;
    Screens& screens;
    Scheduler& scheduler;
    GlobalPointerEvents& pointerEvents;
    WindowServer& windowServer;
    const ApplicationIcons& applicationIcons;
    // "pin.defaultOpacityPercent" and "pin.showsShadow", read when a sticker is made.
    const PreferencesStore& preferences;
    Clipboard& clipboard;
    std::shared_ptr<TextRecognizing> textRecognizer;
    std::shared_ptr<ImageAnalyzerEngine> imageAnalyzer;
    std::shared_ptr<SaveFileDialog> saveDialog;
    // Whether some translation engine can run now, asked afresh each time.
    std::function<bool()> isTranslationAvailable;
    // The chrome row of a new sticker (its controls above the window), for tests: the
    // controller's reveal rules drive it; it reaches back through the controller it is made
    // for. Unset, each sticker gets its controls overlay.
    std::function<std::unique_ptr<PinnedStickerChromeSurface>(PinnedImageWindowController&)> makeChrome;
};
