#pragma once
// The numbers every part of a sticker shares, each rule stated once: opacity and font-size
// ranges with their scroll steps, when a transparent sticker lets the pointer through or
// shows its outline, the look of picture and text stickers, and the durations of scale
// animations.
#include <QString>
#include <algorithm>

class QPainter;
class QRectF;

namespace StickerOpacityRange {
inline constexpr double sliderMinimum = 0;
inline constexpr double sliderMaximum = 1;
inline constexpr double clamp(double value) {
    return std::clamp(value, sliderMinimum, sliderMaximum);
}
// At most 0.0001: the sticker is invisible and lets clicks through unless revealed.
inline constexpr bool isFullyTransparent(double opacity) {
    return opacity <= 0.0001;
}
} // namespace StickerOpacityRange

namespace StickerOpacityScroll {
// Precise (pixel) deltas step 0.015 per unit, line deltas 0.005.
inline constexpr double adjustedOpacity(double current, double deltaY, bool precise) {
    return StickerOpacityRange::clamp(current + deltaY * (precise ? 0.015 : 0.005));
}
} // namespace StickerOpacityScroll

namespace StickerTextFontSizeRange {
inline constexpr double sliderMinimum = 10;
inline constexpr double sliderMaximum = 100;
inline constexpr double clamp(double value) {
    return std::clamp(value, sliderMinimum, sliderMaximum);
}
} // namespace StickerTextFontSizeRange

namespace StickerTextFontSizeScroll {
inline constexpr double adjustedFontSize(double current, double deltaY, bool precise) {
    return StickerTextFontSizeRange::clamp(current + deltaY * (precise ? 0.25 : 0.08));
}
} // namespace StickerTextFontSizeScroll

// isCommandRevealing: Ctrl is held over the sticker, or the pointer is on its chrome.
namespace StickerMousePassthroughPolicy {
inline constexpr bool shouldIgnoreMouseEvents(double opacity, bool isCommandRevealing) {
    return StickerOpacityRange::isFullyTransparent(opacity) && !isCommandRevealing;
}
} // namespace StickerMousePassthroughPolicy

namespace StickerTransparentRevealPolicy {
inline constexpr bool shouldShowRevealBorder(double opacity, bool isCommandRevealing) {
    return StickerOpacityRange::isFullyTransparent(opacity) && isCommandRevealing;
}
// The content hides while the outline shows.
inline constexpr bool hidesContent(double opacity, bool isCommandRevealing) {
    return shouldShowRevealBorder(opacity, isCommandRevealing);
}
// Opaque while the outline shows, so that it can be seen.
inline constexpr double hostViewOpacity(double opacity, bool isCommandRevealing) {
    return shouldShowRevealBorder(opacity, isCommandRevealing) ? 1 : opacity;
}
} // namespace StickerTransparentRevealPolicy

namespace StickerTransparentRevealAppearance {
inline constexpr double cornerRadius = 8;
inline constexpr double borderOpacity = 0.9;
inline constexpr double borderWidth = 1;
} // namespace StickerTransparentRevealAppearance

namespace StickerAppearance {
inline constexpr double cornerRadius = 8;
inline constexpr float baseShadowOpacity = 0.22f;
inline constexpr float shadowOpacity(bool showsShadow) {
    return showsShadow ? baseShadowOpacity : 0.0f;
}
// Clips what the painter draws next to the picture's rounded bounds.
void clipToRoundedPicture(QPainter& painter, const QRectF& bounds);
} // namespace StickerAppearance

// Symbol names are those of SymbolIcons.
namespace StickerImageTextSelectionAppearance {
inline QString buttonSymbol(bool isSelecting) {
    return isSelecting ? QStringLiteral("checkmark") : QStringLiteral("text.viewfinder");
}
inline constexpr double borderWidth(bool isSelecting) {
    return isSelecting ? 1 : 0;
}
inline constexpr double tintOpacity(bool isSelecting) {
    return isSelecting ? 0.08 : 0;
}
} // namespace StickerImageTextSelectionAppearance

namespace StickerTextEditingAppearance {
inline QString buttonSymbol(bool isEditing) {
    return isEditing ? QStringLiteral("checkmark") : QStringLiteral("square.and.pencil");
}
inline constexpr double borderWidth(bool) {
    return 1;
}
inline constexpr double tintOpacity(bool isEditing) {
    return isEditing ? 0.08 : 0;
}
} // namespace StickerTextEditingAppearance

enum class StickerScaleAnimation { immediate, interactive, discrete };

// Seconds: 0, 0.07 and 0.14.
inline constexpr double duration(StickerScaleAnimation animation) {
    switch (animation) {
    case StickerScaleAnimation::immediate:
        return 0;
    case StickerScaleAnimation::interactive:
        return 0.07;
    case StickerScaleAnimation::discrete:
        return 0.14;
    }
    return 0;
}

enum class StickerTextViewMode { readOnly, editing };

// Read-only text is not even selectable.
inline constexpr bool isEditable(StickerTextViewMode mode) {
    return mode == StickerTextViewMode::editing;
}
inline constexpr bool isSelectable(StickerTextViewMode mode) {
    return mode == StickerTextViewMode::editing;
}

namespace StickerTextScrollResizeMetrics {
inline constexpr double standardThreshold = 10;
// A narrow band beside the scroll bar.
inline constexpr double trailingThreshold = 4;
// A larger grip in the lower right corner.
inline constexpr double cornerThreshold = 12;
} // namespace StickerTextScrollResizeMetrics

namespace StickerCodeTextMetrics {
inline constexpr double fontSize = 13;
} // namespace StickerCodeTextMetrics

namespace StickerTextLayoutMetrics {
inline constexpr double outerPadding = 0;
inline constexpr double textHorizontalInset = 12;
inline constexpr double textVerticalInset = 8;
} // namespace StickerTextLayoutMetrics
