#pragma once
// Choices of capture features that the settings value stores by raw value.
#include "platform/RawEnum.h"

#include <array>

// Screen corner of the capture card.
enum class CaptureCardCorner { bottomRight, bottomLeft, topRight, topLeft };
constexpr std::array<std::pair<CaptureCardCorner, const char*>, 4> rawValueTable(CaptureCardCorner) {
    return {{{CaptureCardCorner::bottomRight, "bottomRight"},
             {CaptureCardCorner::bottomLeft, "bottomLeft"},
             {CaptureCardCorner::topRight, "topRight"},
             {CaptureCardCorner::topLeft, "topLeft"}}};
}

enum class RecordingCameraShape { circle, square, wide, classic };
constexpr std::array<std::pair<RecordingCameraShape, const char*>, 4> rawValueTable(RecordingCameraShape) {
    return {{{RecordingCameraShape::circle, "circle"},
             {RecordingCameraShape::square, "square"},
             {RecordingCameraShape::wide, "wide"},
             {RecordingCameraShape::classic, "classic"}}};
}

enum class RecordingCameraBackground { none, blur, remove };
constexpr std::array<std::pair<RecordingCameraBackground, const char*>, 3> rawValueTable(RecordingCameraBackground) {
    return {{{RecordingCameraBackground::none, "none"},
             {RecordingCameraBackground::blur, "blur"},
             {RecordingCameraBackground::remove, "remove"}}};
}

enum class RecordingCameraQuality { hd720, hd1080 };
constexpr std::array<std::pair<RecordingCameraQuality, const char*>, 2> rawValueTable(RecordingCameraQuality) {
    return {{{RecordingCameraQuality::hd720, "hd720"}, {RecordingCameraQuality::hd1080, "hd1080"}}};
}

enum class AudioRecordingQuality { voice, standard, high };
constexpr std::array<std::pair<AudioRecordingQuality, const char*>, 3> rawValueTable(AudioRecordingQuality) {
    return {{{AudioRecordingQuality::voice, "voice"},
             {AudioRecordingQuality::standard, "standard"},
             {AudioRecordingQuality::high, "high"}}};
}
