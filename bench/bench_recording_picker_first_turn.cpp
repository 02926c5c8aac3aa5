// From the record hot key to the recording picker, on a private 1920x1080 Xvfb: the GUI
// thread's first turn (the session's toggle, wall and processor time), then the longest
// turn until the picker's overlay is up; as the program wires it (the armed bar and its
// previews included). Then the parts of that first turn one by one: the check that the
// screen can be read, the display under the pointer, the settings load, and the readying
// of the screen stream and encoder that a recording will use.
#include "../tests/support/PrivateXServer.h"
#include "BenchSmoke.h"
#include "GuiStallWatch.h"
#include "app/delegate/RecordingSessionServices.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "platform/CaptureDisplays.h"
#include "platform/MovieFiles.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/PrivacyAccess.h"
#include "platform/ScreenStream.h"
#include "platform/loader/PlatformLoader.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/engine/RecordingTarget.h"
#include "recording/session/RecordingArmedPreviews.h"
#include "recording/session/RecordingSession.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/SystemDisplayCapturer.h"
#include "shared/settings/LiveAppSettings.h"
#include "shared/settings/SettingsStore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

void runFor(int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

struct Timing {
    double wall = 0;
    double cpu = 0;
};

Timing timed(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    const double cpu = GuiStallWatch::threadMilliseconds();
    work();
    return {double(clock.nsecsElapsed()) / 1e6, GuiStallWatch::threadMilliseconds() - cpu};
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? -1 : values[values.size() / 2];
}

void printPart(const char* name, const std::vector<double>& wall, const std::vector<double>& cpu) {
    std::printf("bench recording-picker-part-%s-wall: %.2f ms\n", name, median(wall));
    std::printf("bench recording-picker-part-%s-cpu: %.2f ms\n", name, median(cpu));
}

} // namespace

int main(int argc, char** argv) {
    PrivateXServer server("1920x1080x24");
    if (!server.isRunning()) {
        std::fputs("bench_recording_picker_first_turn: could not start Xvfb\n", stderr);
        return 1;
    }
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    PlatformLoader::Options quiet;
    quiet.logChoices = false;
    Platform::Installation installation(PlatformLoader::load(PlatformLoader::linuxSet, quiet));
    PlatformServices& services = Platform::services();

    LiveAppSettings settings{AppSettings{}};
    CaptureChromeRegistry chrome;
    RecordingArmedPreviews armed(RecordingArmedPreviews::Services::over(services));
    CaptureContext context{services, settings, Platform::scheduler(), chrome};
    context.armedRecording = &armed;
    RegionScreenshotController regions(context, std::make_unique<SystemDisplayCapturer>(
                                                    Platform::captureDisplays(), Platform::windowServer()));
    const std::unique_ptr<RecordingSession> session =
        RecordingSessionServices::makeSession(services, Platform::scheduler(), chrome, regions, nullptr);

    const int rounds = benchSize(11, 2);
    std::vector<double> firstWall, firstCpu, longest, busiest;
    for (int round = 0; round < rounds; ++round) {
        GuiStallWatch watch;
        watch.start();
        const Timing first = timed([&] { session->toggle(); });
        watch.mark();
        runFor(600);
        watch.stop();
        const bool shown = !regions.presenter().windows().isEmpty();
        regions.presenter().dismiss();
        runFor(300);
        if (!shown) {
            std::fputs("bench_recording_picker_first_turn: the picker did not open\n", stderr);
            return 1;
        }
        // The first round warms up (fonts, shared memory, the encoder's library).
        if (round == 0 && rounds > 1)
            continue;
        firstWall.push_back(first.wall);
        firstCpu.push_back(first.cpu);
        longest.push_back(watch.longest());
        busiest.push_back(watch.busiest());
    }
    // Wall time counts what the GUI thread waited for (the X server, the early freeze, other
    // programs holding the processor); processor time is our own work alone.
    const double worst = *std::max_element(firstWall.begin(), firstWall.end());
    std::printf("bench recording-picker-first-turn-wall: %.1f ms\n", median(firstWall));
    std::printf("bench recording-picker-first-turn-cpu: %.1f ms\n", median(firstCpu));
    std::printf("bench recording-picker-first-turn-worst-wall: %.1f ms%s\n", worst,
                worst > GuiStallWatch::frameMs ? " OVER 16 ms" : "");
    printGuiStall("recording-picker", longest, busiest);

    // The parts, each on its own.
    CaptureDisplays& displays = services.captureDisplays();
    std::vector<double> readableWall, readableCpu, underWall, underCpu, loadWall, loadCpu, streamWall,
        streamCpu, encoderWall, encoderCpu;
    for (int round = 0; round < rounds; ++round) {
        bool readable = false;
        Timing t = timed([&] { readable = services.privacyAccess().canReadScreen(); });
        readableWall.push_back(t.wall);
        readableCpu.push_back(t.cpu);
        if (!readable)
            break;
        std::optional<RecordingTarget> target;
        t = timed([&] { target = RecordingTarget::displayUnderCursor(displays); });
        underWall.push_back(t.wall);
        underCpu.push_back(t.cpu);
        if (!target)
            break;
        int fps = 0;
        t = timed([&] { fps = int(SettingsStore(services.preferencesStore()).load().recordingFPS); });
        loadWall.push_back(t.wall);
        loadCpu.push_back(t.cpu);
        t = timed([&] { services.screenStreams().prepare(target->displayID()); });
        streamWall.push_back(t.wall);
        streamCpu.push_back(t.cpu);
        t = timed(
            [&] { CaptureEngine::prepareEncoder(*services.backend<MovieFiles>(), QSize(1920, 1080), fps); });
        encoderWall.push_back(t.wall);
        encoderCpu.push_back(t.cpu);
        runFor(100);
    }
    printPart("screen-readable-check", readableWall, readableCpu);
    printPart("display-under-pointer", underWall, underCpu);
    printPart("settings-load", loadWall, loadCpu);
    printPart("screen-stream-prepare", streamWall, streamCpu);
    printPart("encoder-prepare", encoderWall, encoderCpu);
    std::fflush(stdout);
    return 0;
}
