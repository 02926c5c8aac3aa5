#pragma once
#include "annotation/AnnotationKind.h"
#include "annotation/AnnotationTool.h"
#include "editor/session/EditorStyleDefaults.h"

#include <QString>
#include <initializer_list>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;

// Which style controls the toolbar shows for the active tool or the selection.
class EditorStyleVisibility {
public:
    enum class EffectIntensityKind { mosaic, blur, magnifier };

    EditorStyleVisibility(const EditorDocumentSession& session, const EditorStyleMemory& style);

    bool showsOpacityControl() const;
    bool isCensorActive() const;
    bool isBlurActive() const;
    bool showsTextControls() const;
    bool showsEffectStyleControls() const;
    bool showsFillControl() const;
    bool showsOutlineControl() const;
    bool showsLeaderDashToggle() const;
    bool showsWatermarkControls() const;
    bool showsSpotlightVeilControl() const;
    bool showsColorControl() const;
    bool showsWidthControl() const;
    bool showsStyleControls() const;
    AnnotationTool activeCensorTool() const;
    QString fillGlyph() const;
    std::optional<EffectIntensityKind> intensityKind() const;
    double effectIntensity() const;
    EditorStyleDefaults::Range effectIntensityRange() const;
    double defaultEffectIntensity() const;
    double defaultLineWidth() const;

private:
    bool visibleFor(std::initializer_list<AnnotationTool> tools,
                    std::initializer_list<AnnotationKind::Case> kinds) const;

    const EditorDocumentSession& session_;
    const EditorStyleMemory& style_;
};
