#pragma once
#include <memory>

class AnnotationStyleStorage;
struct CaptureContext;
class EditorLanguageServices;
class EditorTranslationPipeline;
class Scheduler;

// What an editor controller needs from outside: its clock, where its style memory is
// stored, the language-pack installer and dictionary, and the translation pipeline. The
// owner of the editor builds it (the app with the real services, tests with fakes); the
// scheduler must outlive the controller.
struct EditorServices {
    Scheduler& scheduler;
    std::shared_ptr<AnnotationStyleStorage> styleStorage;
    std::shared_ptr<EditorLanguageServices> language;
    std::shared_ptr<EditorTranslationPipeline> translation;

    // The program's own: the context's scheduler and preferences, and its translation
    // services, or stand-ins that answer "unavailable" where it has none.
    static EditorServices forCapture(const CaptureContext& context);
};
