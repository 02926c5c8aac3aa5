#pragma once
#include "annotation/AnnotationKind.h"
#include "annotation/AnnotationTool.h"
#include "annotation/RGBAColor.h"

#include <QHash>
#include <QList>
#include <optional>

// The fixed defaults of the editor's style memory and which tools and kinds take which
// style values.
struct EditorStyleDefaults {
    struct Range {
        double lowerBound;
        double upperBound;
        double clamp(double value) const;
        friend bool operator==(const Range&, const Range&) = default;
    };

    static const QHash<AnnotationTool, double>& toolWidths();
    static constexpr double textFontSize = 40;
    static constexpr double stepBadgeFontSize = 32;
    static double fontSize(AnnotationTool tool);
    static constexpr double watermarkAngle = -45;
    static constexpr double watermarkOpacity = 0.25;
    static constexpr double watermarkSpacing = 1.0;
    static constexpr Range watermarkOpacityRange{0.01, 1.0};
    static constexpr double spotlightVeilOpacity = 0.5;
    static constexpr Range spotlightVeilRange{0.1, 0.95};
    static constexpr double maxCornerRadius = 100000;
    static bool outline(AnnotationTool tool);
    static bool shadow(AnnotationTool tool);
    static QList<RGBAColor> colorPalette();
    static bool supportsOpacity(AnnotationTool tool);
    static bool supportsOpacity(const AnnotationKind& kind);
    static std::optional<AnnotationTool> toolFor(const AnnotationKind& kind);
    // Text tools remember a font size each.
    static bool isTextTool(AnnotationTool tool);
    // Kinds whose outline is the shape's own (not a glyph's or an effect frame's).
    static bool isShapeOutline(AnnotationKind::Case kind);
    static bool isEffect(AnnotationKind::Case kind);
    static bool isFillable(AnnotationKind::Case kind);
};
