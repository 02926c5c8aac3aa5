#pragma once
#include "platform/RawEnum.h"

#include <array>

// What the selection overlay does with the region.
enum class ScreenshotOverlayMode { annotate, captureText, record, scrollCapture, translate };

inline constexpr std::array<std::pair<ScreenshotOverlayMode, const char*>, 5>
rawValueTable(ScreenshotOverlayMode) {
    return {{{ScreenshotOverlayMode::annotate, "annotate"},
             {ScreenshotOverlayMode::captureText, "captureText"},
             {ScreenshotOverlayMode::record, "record"},
             {ScreenshotOverlayMode::scrollCapture, "scrollCapture"},
             {ScreenshotOverlayMode::translate, "translate"}}};
}
