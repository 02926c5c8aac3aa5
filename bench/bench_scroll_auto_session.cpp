// An automatic scrolling capture through the real program, on a desktop of its own, over
// the test client's 6000-pixel document: the seconds from the region's drag to the PNG in
// the captures folder, and the steps the program scrolled in (bursts of scrolling the
// client reports, apart by more than a step's own pauses). This executable is the client
// too ("--scroll-client").
#include "BenchSmoke.h"
#include "DesktopBenchSupport.h"
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/ScrollClientProgram.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <optional>
#include <vector>

namespace {

// Scroll events of one step come a few milliseconds apart; the next step waits for the
// screen to settle first (three still frames at 30 a second at the least).
constexpr qint64 stepGapMilliseconds = 80;

struct Outcome {
    double seconds = 0;
    int steps = 0;
    int backSteps = 0;
    int capturedLength = 0;
};

struct Scroll {
    int value = 0;
    int maximum = 0;
    qint64 at = 0;
};

std::vector<QString> lines;
bool failed = false;

void complain(const QString& why, DesktopSession* session = nullptr) {
    reportDesktopBenchFailure("bench_scroll_auto_session", why, session);
    failed = true;
}

std::optional<Outcome> session(int length) {
    DesktopSession::Options options;
    options.defaults.insert(QStringLiteral("scrollCaptureAutoScroll"), true);
    DesktopSession desktop(options);
    if (!desktop.isReady()) {
        complain(desktop.error());
        return std::nullopt;
    }
    if (!desktop.startProgram(BRENZA_EXECUTABLE)) {
        complain(desktop.error(), &desktop);
        return std::nullopt;
    }
    QTemporaryDir folder;
    QProcess client;
    client.setProcessEnvironment(desktop.environment());
    client.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    client.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--scroll-client"), folder.filePath(QStringLiteral("document.png")),
                  QStringLiteral("--length"), QString::number(length)});
    const auto ending = qScopeGuard([&] {
        client.kill();
        client.waitForFinished(5000);
    });
    if (!client.waitForStarted() ||
        !QTest::qWaitFor([&] { return client.canReadLine() || client.waitForReadyRead(50); }, 20000)) {
        complain(QStringLiteral("the client did not come up"));
        return std::nullopt;
    }
    const QList<QByteArray> ready = client.readLine().trimmed().split(' ');
    const QRect viewport(ready.value(1).toInt(), ready.value(2).toInt(), ready.value(3).toInt(),
                         ready.value(4).toInt());
    if (ready.value(0) != "ready" || viewport.height() < 300) {
        complain(QStringLiteral("the client's viewport is not there"));
        return std::nullopt;
    }
    const QRect region(viewport.x() + 20, viewport.y() + 20, 300, viewport.height() - 40);
    desktop.input().moveTo(QPoint(100, 700));

    QString error;
    if (!QTest::qWaitFor(
            [&] { return desktop.clickTrayMenu(L(QStringLiteral("menu.scrollCapture")), &error); }, 10000)) {
        complain(error, &desktop);
        return std::nullopt;
    }
    if (!QTest::qWaitFor(
            [&] { return desktop.programOverrideRedirectWindows().count(desktop.screenRect()) == 1; },
            10000)) {
        complain(QStringLiteral("no overlay"), &desktop);
        return std::nullopt;
    }
    QTest::qWait(300);
    desktop.input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
    desktop.input().moveTo(region.center());
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    QElapsedTimer clock;
    clock.start();

    std::vector<Scroll> scrolls;
    const QDir captures(desktop.capturesFolder());
    qint64 delivered = 0;
    while (clock.elapsed() < 300000) {
        client.waitForReadyRead(20);
        while (client.canReadLine()) {
            const QList<QByteArray> line = client.readLine().trimmed().split(' ');
            if (line.value(0) == "value")
                scrolls.push_back({line.value(1).toInt(), line.value(2).toInt(), line.value(3).toLongLong()});
        }
        if (!captures.entryList(QDir::Files).isEmpty()) {
            delivered = QDateTime::currentMSecsSinceEpoch();
            break;
        }
    }
    if (!delivered) {
        complain(QStringLiteral("no capture within five minutes"), &desktop);
        return std::nullopt;
    }
    QTest::qWait(300);
    const QImage capture(captures.filePath(captures.entryList(QDir::Files).constFirst()));
    if (scrolls.empty() || scrolls.back().value != scrolls.back().maximum) {
        complain(QStringLiteral("the session ended before the document's end"), &desktop);
        return std::nullopt;
    }

    Outcome outcome;
    outcome.seconds = double(delivered - started) / 1000;
    outcome.capturedLength = capture.height();
    int previous = 0;
    qint64 lastAt = 0;
    int direction = 0;
    for (const Scroll& scroll : scrolls) {
        const int now = scroll.value > previous ? 1 : -1;
        if (scroll.at - lastAt > stepGapMilliseconds || now != direction)
            ++(now > 0 ? outcome.steps : outcome.backSteps);
        direction = now;
        previous = scroll.value;
        lastAt = scroll.at;
    }
    return outcome;
}

void measure(benchmark::State& state) {
    const int length = benchSize(6000, 1200);
    for (auto _ : state) {
        const std::optional<Outcome> outcome = session(length);
        if (!outcome)
            continue;
        const QString name = QStringLiteral("scroll-auto-session-%1").arg(length);
        lines.push_back(QStringLiteral("bench %1: %2 s").arg(name).arg(outcome->seconds, 0, 'f', 2));
        lines.push_back(QStringLiteral("bench %1-steps: %2 steps (%3 back)")
                            .arg(name)
                            .arg(outcome->steps)
                            .arg(outcome->backSteps));
        lines.push_back(QStringLiteral("bench %1-per-step: %2 s")
                            .arg(name)
                            .arg(outcome->seconds / std::max(1, outcome->steps), 0, 'f', 3));
        lines.push_back(QStringLiteral("bench %1-captured: %2 px").arg(name).arg(outcome->capturedLength));
    }
}
BENCHMARK(measure)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--scroll-client") == 0)
        return runScrollClient(argc, argv);
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (const QString& line : lines)
        std::printf("%s\n", qPrintable(line));
    return failed ? 1 : 0;
}
