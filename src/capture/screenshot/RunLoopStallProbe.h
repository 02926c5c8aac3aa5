#pragma once
// Watches the main event loop for a short time after a capture session starts and logs,
// through the capture diagnostics, every gap of more than 100 ms between its activities
// with the stages on either side. Main thread only.
namespace RunLoopStallProbe {
// Starts watching (dropping any earlier watch) from `start`, a time on the platform
// scheduler's clock, and stops by itself `durationSeconds` later.
void arm(double start, double durationSeconds);
// Stops watching. The last stage and time stay until the next arm.
void disarm();
bool isArmed();
} // namespace RunLoopStallProbe
