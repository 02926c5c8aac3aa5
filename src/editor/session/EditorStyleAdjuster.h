#pragma once
#include "annotation/AnnotationElement.h"
#include "annotation/AnnotationTool.h"
#include "editor/session/EditorStyleDefaults.h"

#include <QHash>
#include <QList>
#include <QSizeF>
#include <functional>
#include <optional>

class EditorDocumentSession;
class EditorStyleMemory;
class EditorStyleVisibility;

// The toolbar's style controls: each sets the shown value, remembers it for the style
// tool and applies it to the selection.
class EditorStyleAdjuster {
public:
    static constexpr EditorStyleDefaults::Range outlineWidthRange{1, 24};
    static constexpr EditorStyleDefaults::Range shadowRadiusRange{1, 24};
    static constexpr EditorStyleDefaults::Range dashLengthRange{4, 60};

    EditorStyleAdjuster(EditorDocumentSession& session, EditorStyleMemory& style,
                        const EditorStyleVisibility& visibility);

    void setStrokeColor(const RGBAColor& color);
    void setStrokeColorLive(const RGBAColor& color);
    // The colour after (or before) the current one among the offered ones.
    void cycleColor(bool backward, const QList<RGBAColor>& colors);
    void setFilled(bool on);
    void setLineWidth(double width);
    void setOutline(bool on);
    void setTextOutline(bool on);
    void setEffectOutline(bool on);
    void setDashed(bool on);
    void setShadow(bool on);

    std::optional<double> selectedFillOpacity() const;
    double effectiveFillOpacity() const;
    std::optional<double> selectedOutlineWidth() const;
    std::optional<double> selectedShadowRadius() const;
    std::optional<double> selectedDashLength() const;
    double effectiveOutlineWidth() const;
    double effectiveShadowRadius() const;
    double effectiveDashLength() const;
    double derivedOutlineWidth(AnnotationTool tool) const;

    void adjustFillOpacity(double steps);
    void adjustOutlineWidth(double steps);
    void adjustShadowRadius(double steps);
    void adjustShadowVector(const QSizeF& vector);
    void adjustDashLength(double steps);

    void setWatermarkAngle(double degrees);
    void setWatermarkOpacity(double opacity);
    void setSpotlightVeilOpacity(double opacity);
    void setElementOpacity(double opacity);
    void toggleElementOpacity();
    void adjustElementOpacity(double steps);
    void resetElementOpacity();
    void setEffectIntensity(double value);

private:
    using ElementChange = std::function<void(AnnotationElement&)>;

    std::optional<AnnotationElement> outlineTarget() const;
    double defaultDashLength(AnnotationTool tool) const;
    bool adjusterBlocked() const;
    // Reports a change of the tool's width or colour that reached no element.
    void reportToolOnlyChange(bool reachedElements);
    void finishAdjustment(const ElementChange& change);
    void setSwitch(void (EditorStyleMemory::*assign)(bool), QHash<AnnotationTool, bool>& memory, bool on,
                   const ElementChange& change);
    void applyVeilToAllSpotlights(double opacity);

    EditorDocumentSession& session_;
    EditorStyleMemory& style_;
    const EditorStyleVisibility& visibility_;
};
