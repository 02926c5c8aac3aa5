#pragma once
#include <QString>

// The floating panel of an audio recording. Only the duration text is here so far:
// the capture card shows the length of an audio capture with it.
class AudioRecordingHUD {
public:
    // Whole seconds, rounded down and never below 0: "m:ss", from one hour on "h:mm:ss".
    static QString timeText(double seconds);
};
