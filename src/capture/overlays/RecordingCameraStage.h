#pragma once
// Whether a recording overlay previews a region that is only armed, or dresses a
// recording that runs.
enum class RecordingCameraStage { arming, recording };
