#pragma once
#include "platform/AudioCaptureFailure.h"

// What a person reads of a failed sound capture: the case in the interface language, the
// sound library's own text after it when it gave one. Any thread.
QString audioCaptureFailureText(const AudioCaptureFailure& failure);
