// Building the recording settings page, its largest: every row, picker and switch made,
// bound to the settings and laid out, on the fake platform. Median and longest of the
// rounds after one warm-up build.
#include "BenchSmoke.h"
#include "app/settingspages/SettingsRecordingPage.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/loader/PlatformLoader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLayout>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

const int rounds = benchSize(40, 2);

double buildOnce(SettingsBinding& binding) {
    SettingsPageContext context;
    context.binding = &binding;
    SettingsRecordingPage::Services services;
    services.screenCheck = [] { return true; };
    QElapsedTimer timer;
    timer.start();
    SettingsRecordingPage page(context, services);
    page.resize(560, 700);
    page.widget()->layout()->activate();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return ms;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const Platform::Installation platform(
        PlatformLoader::load(PlatformLoader::fakeSet, {.logChoices = false}));
    AppSettings settings;
    SettingsBinding binding(
        [&settings] { return settings; },
        [&settings](const std::function<void(AppSettings&)>& change) { change(settings); });
    buildOnce(binding);
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i)
        times.push_back(buildOnce(binding));
    std::sort(times.begin(), times.end());
    std::printf("bench settings-recording-page: %.2f ms median, %.2f ms longest of %d builds (goal 30 ms)\n",
                times[times.size() / 2], times.back(), rounds);
    return 0;
}
