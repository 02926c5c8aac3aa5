#pragma once
// Every constant of automatic scrolling.
namespace ScrollAutoTuning {
// Step size as a fraction of the frame height: at first, at least after a shrink, at most
// after a growth.
inline constexpr double stepFraction = 0.45;
inline constexpr double minFraction = 0.22;
inline constexpr double maxFraction = 0.62;
// A step that moved more than this share of the frame overshot (overlap under 15 %).
inline constexpr double thinOverlapFraction = 0.85;
// Applied to the step fraction after an overshoot or a lost overlap.
inline constexpr double overshootShrink = 0.6;
// Comfortable steps in a row before the step grows, and by how much.
inline constexpr int cleanStreakToGrow = 3;
inline constexpr double fractionGrowStep = 0.05;
// Wheel lines of a step while pixels per line are unknown, and of the second such step
// after the first moved nothing.
inline constexpr int calibrationLines = 3;
inline constexpr int calibrationRetryLines = 12;
// Plausible pixels per wheel line; measurements outside are not learned.
inline constexpr double pxPerLineMin = 2.0;
inline constexpr double pxPerLineMax = 400.0;
// Lines per posted event, and the pause between two events of one step.
inline constexpr int chunkLines = 5;
inline constexpr double interChunkDelay = 0.008;
// How long the settle wait waits for the screen to start changing.
inline constexpr double motionWait = 0.35;
// Frames tried per step until one is placed.
inline constexpr int ingestRetries = 3;
// Settled: this many unchanged frames in a row, or this long without any frame; the wait
// ends after the timeout in any case.
inline constexpr int settleQuietFrames = 3;
inline constexpr double settleNoFrameInterval = 0.18;
inline constexpr double settleTimeout = 0.8;
// Calibrated steps in a row without movement that mean the end of the document.
inline constexpr int bottomZeroSteps = 2;
// How many times the last step's lines are scrolled back to find a lost overlap.
inline constexpr double recoveryUndoFactor = 1.5;
// Failed recoveries in a row, and uncalibrated steps without movement, before the capture
// turns manual.
inline constexpr int maxFailedSteps = 4;
inline constexpr int maxUnresponsive = 2;
} // namespace ScrollAutoTuning
