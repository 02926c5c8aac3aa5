#include "capture/context/CaptureContext.h"

#include "capture/editor/EditorLanguageServices.h"

std::shared_ptr<EditorLanguageServices> CaptureContext::editorLanguage() const {
    if (translation)
        if (auto language = translation().editorLanguage)
            return language;
    return EditorLanguageServices::unavailable();
}

TranslateRowServices* CaptureContext::translateRow() const {
    return translation ? translation().translateRow : nullptr;
}
