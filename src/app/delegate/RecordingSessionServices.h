#pragma once
// The screen-recording session of the real program: the capture engine, countdown,
// delivery and region picker over the platform's services.
#include <memory>

class CaptureChromeRegistry;
class PlatformServices;
class RecordingSession;
class RecordingSessionUI;
class RegionCapturing;
class Scheduler;

namespace RecordingSessionServices {

// The services, the scheduler, the chrome registry and the region controller must outlive
// the session. The session's blocking engine calls run on a worker of its own and complete
// on the main thread.
std::unique_ptr<RecordingSession> makeSession(PlatformServices& services, Scheduler& scheduler,
                                              CaptureChromeRegistry& chrome, RegionCapturing& regions,
                                              std::shared_ptr<RecordingSessionUI> ui);

} // namespace RecordingSessionServices
