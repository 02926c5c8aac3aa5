#pragma once
// What the capture features work with, made by the composition root and handed down
// from the coordinator to the region session, overlays and editor: the platform's
// services, the settings as they are now, and the scheduler. Every reference outlives
// the features it is handed to; the root ends them first.
#include <functional>
#include <memory>

class ArmedRecordingUI;
class AnnotationTooltip;
class AudioPreviewPlayer;
class CaptureChromeRegistry;
class EditorLanguageServices;
class EditorTranslationPipeline;
class LiveAppSettings;
class PinchGestureRouter;
class PlatformServices;
class Scheduler;
class TranslateRowServices;

// The translation services the editor and its toolbar reach.
struct CaptureTranslationServices {
    std::shared_ptr<EditorLanguageServices> editorLanguage;
    std::shared_ptr<EditorTranslationPipeline> editorPipeline;
    TranslateRowServices* translateRow = nullptr;
};

struct CaptureContext {
    PlatformServices& services;
    LiveAppSettings& settings;
    Scheduler& scheduler;
    // Our panels kept out of our own grabs.
    CaptureChromeRegistry& chrome;
    // Asked for when an editor or toolbar is made; none where the program runs without
    // translation (tests): no pack is installed, no word found, nothing translates, the row's
    // stand-in answers.
    std::function<CaptureTranslationServices()> translation = {};
    // The recording interface's bar and previews over a region armed for recording; none
    // where the program runs without it (tests): an armed region then shows neither.
    ArmedRecordingUI* armedRecording = nullptr;
    // The help text of the toolbars' controls; none (tests) shows nothing.
    AnnotationTooltip* tooltip = nullptr;
    // Plays audio captures from the cards; none (tests) plays nothing.
    AudioPreviewPlayer* audioPreview = nullptr;
    // Hands pinches to the editor canvases; none (tests) leaves pinches doing nothing.
    PinchGestureRouter* pinches = nullptr;

    // The editor's services, with their stand-ins where there are none, are the editor's
    // to choose (EditorServices::forCapture); the toolbar's translate row is this.
    TranslateRowServices* translateRow() const;
};
