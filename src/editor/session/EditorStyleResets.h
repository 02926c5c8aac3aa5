#pragma once
#include "annotation/AnnotationTool.h"

class EditorDocumentSession;
class EditorStyleMemory;

// Returns a tool, or one of its style switches, to its defaults: in the style memory, in
// the shown values and on the selected elements of the tool's kinds (one undo step).
class EditorStyleResets {
public:
    EditorStyleResets(EditorDocumentSession& session, EditorStyleMemory& style);

    void resetToolToDefault(AnnotationTool tool);
    void resetDashedToDefault();
    void resetShadowToDefault();
    void resetOutlineToDefault();
    void resetFillToDefault();
    void resetTextOutlineToDefault();
    void resetWatermarkOutlineToDefault();
    void resetEffectOutlineToDefault();
    void resetEffectShadowToDefault();

private:
    void resetSpotlights();

    EditorDocumentSession& session_;
    EditorStyleMemory& style_;
};
