#pragma once
// Whether a region is armed (the bubble and the effects preview over the region overlay) or
// recording.
enum class RecordingCameraStage { arming, recording };
