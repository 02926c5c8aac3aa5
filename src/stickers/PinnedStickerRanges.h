#pragma once
// The numbers every part of a sticker shares, each rule stated once: opacity and font-size
// ranges with their scroll steps, when a transparent sticker lets the pointer through or
// shows its outline, the look of picture and text stickers, and the durations of scale
// animations.
#include <QString>
#include <algorithm>

class QPainter;
class QRectF;

namespace PinnedStickerOpacityRange {
inline constexpr double sliderMinimum = 0;
inline constexpr double sliderMaximum = 1;
inline constexpr double clamp(double value) {
    return std::clamp(value, sliderMinimum, sliderMaximum);
}
// At most 0.0001: the sticker is invisible and lets clicks through unless revealed.
inline constexpr bool isFullyTransparent(double opacity) {
    return opacity <= 0.0001;
}
} // namespace PinnedStickerOpacityRange

namespace PinnedStickerOpacityScroll {
// Precise (pixel) deltas step 0.015 per unit, line deltas 0.005.
inline constexpr double adjustedOpacity(double current, double deltaY, bool precise) {
    return PinnedStickerOpacityRange::clamp(current + deltaY * (precise ? 0.015 : 0.005));
}
} // namespace PinnedStickerOpacityScroll

namespace PinnedTextFontSizeRange {
inline constexpr double sliderMinimum = 10;
inline constexpr double sliderMaximum = 100;
inline constexpr double clamp(double value) {
    return std::clamp(value, sliderMinimum, sliderMaximum);
}
} // namespace PinnedTextFontSizeRange

namespace PinnedTextFontSizeScroll {
inline constexpr double adjustedFontSize(double current, double deltaY, bool precise) {
    return PinnedTextFontSizeRange::clamp(current + deltaY * (precise ? 0.25 : 0.08));
}
} // namespace PinnedTextFontSizeScroll

// isCommandRevealing: Ctrl is held over the sticker, or the pointer is on its chrome.
namespace PinnedStickerMousePassthroughPolicy {
inline constexpr bool shouldIgnoreMouseEvents(double opacity, bool isCommandRevealing) {
    return PinnedStickerOpacityRange::isFullyTransparent(opacity) && !isCommandRevealing;
}
} // namespace PinnedStickerMousePassthroughPolicy

namespace PinnedStickerTransparentRevealPolicy {
inline constexpr bool shouldShowRevealBorder(double opacity, bool isCommandRevealing) {
    return PinnedStickerOpacityRange::isFullyTransparent(opacity) && isCommandRevealing;
}
// The content hides while the outline shows.
inline constexpr bool hidesContent(double opacity, bool isCommandRevealing) {
    return shouldShowRevealBorder(opacity, isCommandRevealing);
}
// Opaque while the outline shows, so that it can be seen.
inline constexpr double hostViewOpacity(double opacity, bool isCommandRevealing) {
    return shouldShowRevealBorder(opacity, isCommandRevealing) ? 1 : opacity;
}
} // namespace PinnedStickerTransparentRevealPolicy

namespace PinnedStickerTransparentRevealAppearance {
inline constexpr double cornerRadius = 8;
inline constexpr double borderOpacity = 0.9;
inline constexpr double borderWidth = 1;
} // namespace PinnedStickerTransparentRevealAppearance

namespace PinnedImageAppearance {
inline constexpr double cornerRadius = 8;
inline constexpr float baseShadowOpacity = 0.22f;
inline constexpr float shadowOpacity(bool showsShadow) {
    return showsShadow ? baseShadowOpacity : 0.0f;
}
// Clips what the painter draws next to the picture's rounded bounds.
void clipToRoundedPicture(QPainter& painter, const QRectF& bounds);
} // namespace PinnedImageAppearance

// Symbol names are those of SymbolIcons.
namespace PinnedImageTextSelectionAppearance {
inline QString buttonSymbol(bool isSelecting) {
    return isSelecting ? QStringLiteral("checkmark") : QStringLiteral("text.viewfinder");
}
inline constexpr double borderWidth(bool isSelecting) {
    return isSelecting ? 1 : 0;
}
inline constexpr double tintOpacity(bool isSelecting) {
    return isSelecting ? 0.08 : 0;
}
} // namespace PinnedImageTextSelectionAppearance

namespace PinnedTextEditingAppearance {
inline QString buttonSymbol(bool isEditing) {
    return isEditing ? QStringLiteral("checkmark") : QStringLiteral("square.and.pencil");
}
inline constexpr double borderWidth(bool) {
    return 1;
}
inline constexpr double tintOpacity(bool isEditing) {
    return isEditing ? 0.08 : 0;
}
} // namespace PinnedTextEditingAppearance

enum class PinnedStickerScaleAnimation { immediate, interactive, discrete };

// Seconds: 0, 0.07 and 0.14.
inline constexpr double duration(PinnedStickerScaleAnimation animation) {
    switch (animation) {
    case PinnedStickerScaleAnimation::immediate:
        return 0;
    case PinnedStickerScaleAnimation::interactive:
        return 0.07;
    case PinnedStickerScaleAnimation::discrete:
        return 0.14;
    }
    return 0;
}

enum class PinnedTextViewMode { readOnly, editing };

// Read-only text is not even selectable.
inline constexpr bool isEditable(PinnedTextViewMode mode) {
    return mode == PinnedTextViewMode::editing;
}
inline constexpr bool isSelectable(PinnedTextViewMode mode) {
    return mode == PinnedTextViewMode::editing;
}

namespace PinnedTextScrollResizeMetrics {
inline constexpr double standardThreshold = 10;
// A narrow band beside the scroll bar.
inline constexpr double trailingThreshold = 4;
// A larger grip in the lower right corner.
inline constexpr double cornerThreshold = 12;
} // namespace PinnedTextScrollResizeMetrics

namespace PinnedCodeTextMetrics {
inline constexpr double fontSize = 13;
} // namespace PinnedCodeTextMetrics

namespace PinnedTextLayoutMetrics {
inline constexpr double outerPadding = 0;
inline constexpr double textHorizontalInset = 12;
inline constexpr double textVerticalInset = 8;
} // namespace PinnedTextLayoutMetrics
