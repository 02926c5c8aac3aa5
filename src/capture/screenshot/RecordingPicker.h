#pragma once
#include "shared/recording/RecordingFormat.h"

#include <QRectF>
#include <optional>

// Where a region picked for recording goes when the session was not begun by the
// recorder. Until the recorder exists the pick is logged and dropped.
namespace RecordingPicker {
// `screenRect` in global screen coordinates (points, bottom-left origin).
void startFromPicker(const QRectF& screenRect, std::optional<quint32> windowID, RecordingFormat format,
                     bool pinAfterGIF);
} // namespace RecordingPicker
