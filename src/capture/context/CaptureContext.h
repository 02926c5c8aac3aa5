#pragma once
// What the capture features work with, made by the composition root and handed down
// from the coordinator to the region session, overlays and editor: the platform's
// services, the settings as they are now, and the scheduler. Every reference outlives
// the features it is handed to; the root ends them first.
class LiveAppSettings;
class PlatformServices;
class Scheduler;

struct CaptureContext {
    PlatformServices& services;
    LiveAppSettings& settings;
    Scheduler& scheduler;
};
