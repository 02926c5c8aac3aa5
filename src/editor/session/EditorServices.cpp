#include "editor/session/EditorServices.h"

#include "editor/session/AnnotationStyleStore.h"
#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"
#include "platform/PlatformServices.h"
#include "screen/CaptureContext.h"

EditorServices EditorServices::forCapture(const CaptureContext& context) {
    std::shared_ptr<EditorLanguageServices> language;
    std::shared_ptr<EditorTranslationPipeline> pipeline;
    if (context.translation) {
        const auto offered = context.translation();
        language = offered.editorLanguage;
        pipeline = offered.editorPipeline;
    }
    return EditorServices{context.scheduler,
                          AnnotationStyleStorage::preferences(context.services.preferencesStore()),
                          language ? language : EditorLanguageServices::unavailable(),
                          pipeline ? pipeline : EditorTranslationPipeline::unavailable()};
}
