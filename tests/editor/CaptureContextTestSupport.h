#pragma once
// A capture context over the platform services a test installed or built, with live
// settings of its own, for the region session and the overlays it puts up.
#include "platform/PlatformServices.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/CaptureContext.h"
#include "shared/settings/LiveAppSettings.h"

struct TestCaptureContext {
    explicit TestCaptureContext(PlatformServices& services, const AppSettings& settings = AppSettings{})
        : live(settings), context{services, live, services.scheduler(), chrome} {}
    TestCaptureContext(const TestCaptureContext&) = delete;
    TestCaptureContext& operator=(const TestCaptureContext&) = delete;

    LiveAppSettings live;
    CaptureChromeRegistry chrome;
    CaptureContext context;
};
