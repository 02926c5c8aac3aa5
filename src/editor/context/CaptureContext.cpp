#include "editor/context/CaptureContext.h"

#include "editor/session/EditorLanguageServices.h"
#include "editor/session/EditorTranslationPipeline.h"

std::shared_ptr<EditorLanguageServices> CaptureContext::editorLanguage() const {
    if (translation)
        if (auto language = translation().editorLanguage)
            return language;
    return EditorLanguageServices::unavailable();
}

std::shared_ptr<EditorTranslationPipeline> CaptureContext::editorPipeline() const {
    if (translation)
        if (auto pipeline = translation().editorPipeline)
            return pipeline;
    return EditorTranslationPipeline::unavailable();
}

TranslateRowServices* CaptureContext::translateRow() const {
    return translation ? translation().translateRow : nullptr;
}
