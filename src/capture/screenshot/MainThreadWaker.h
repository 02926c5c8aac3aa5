#pragma once
// Keeps waking the main thread's event dispatcher from a background thread for a short
// time while the overlay comes up, so its first frames are not held back by a loop that
// sleeps until input arrives. Called on the main thread.
namespace MainThreadWaker {
// Wakes the main dispatcher every `intervalSeconds` until `durationSeconds` from now and
// returns at once; a duration of 0 wakes nothing. A new pump replaces a running one. The
// thread is stopped and joined when the application goes, before its dispatcher does.
void pump(double durationSeconds, double intervalSeconds);
// Stops a running pump and waits for its thread.
void stop();
bool isRunning();
// Wake-ups sent by the latest pump.
int wakeups();
} // namespace MainThreadWaker
