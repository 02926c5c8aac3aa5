#pragma once
// What every sticker window uses of the program, from the composition root: the window,
// screen, clock and input services, the stored pin settings and the content actions'
// collaborators. The references must outlive the stickers; the shared ones are kept alive
// by whoever holds this value.
#include "editor/session/EditorServices.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <functional>
#include <memory>

struct AnnotationDocument;
class AnnotationTooltip;
class ApplicationIcons;
class Clipboard;
class GlobalPointerEvents;
class ImageAnalyzerEngine;
class PanelWindows;
class PinchGestureRouter;
class StickerWindowController;
class StickerChromeSurface;
class QUrl;
class PlatformServices;
struct AnnotationToolbarServices;
class PreferencesStore;
class SaveFileDialog;
class Scheduler;
class Screens;
class TextRecognizing;
class WindowServer;

struct StickerServices {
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
    std::function<std::unique_ptr<StickerChromeSurface>(StickerWindowController&)> makeChrome;
    // Editing a picture in place: the platform the annotation canvas draws with, each
    // editor's own services, and the edit toolbar's (none: the toolbar's defaults). Without
    // the first two, pictures are not edited in place.
    PlatformServices* editorPlatform = nullptr;
    std::function<EditorServices()> makeEditorServices = {};
    std::shared_ptr<AnnotationToolbarServices> editToolbarServices = {};
    // The help text of the stickers' controls; none shows nothing.
    AnnotationTooltip* tooltip = nullptr;
    // Hands pinches to the stickers and their edit canvases; none leaves pinches doing nothing.
    PinchGestureRouter* pinches = nullptr;
    // Flattens an edit with its corner radius in image pixels (0: square); tests make it
    // fail. Unset: the annotation renderer.
    std::function<QImage(const AnnotationDocument&, double cornerRadius)> flattenEdit = {};
    // Opens a link card's web address in the browser; unset, nothing opens.
    std::function<void(const QUrl&)> openURL = {};
    // The program's short notice (a toast) for the message and seconds.
    std::function<void(const QString& message, double seconds)> showToast = {};
    // The program's cache folder, for what link cards fetch; empty, no disk cache.
    QString cacheFolder = {};
    // Whether link cards fetch their page's title and icon (the program does; tests choose).
    bool fetchesLinkPreviews = false;
};
