// The windows of a running recording on a private X server with xcompmgr: the border and the
// control bar stand around a recorded region; a whole display recorded by the capture engine
// over the real screen stream leaves the control bar out while the admitted drawing board
// shows.
#include "platform/fake/FakeAudioCapture.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FakeMovieFiles.h"
#include "platform/fake/FakeSecureInputFocus.h"
#include "platform/fake/FakeSystemSound.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/RecordingSystemLog.h"
#include "platform/linux/QtScheduler.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/QtX11Connection.h"
#include "platform/linux/X11PanelWindows.h"
#include "platform/linux/XInputGlobalKeyboardEvents.h"
#include "platform/linux/XInputGlobalPointerEvents.h"
#include "platform/linux/XcbCaptureDisplays.h"
#include "platform/linux/XcbScreenStreams.h"
#include "platform/linux/XcbWindowFocusGrab.h"
#include "platform/linux/XcbWindowServer.h"
#include "recording/engine/CaptureEngine.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/onscreen/RecordingChromeWindow.h"
#include "recording/onscreen/RecordingEffectsController.h"
#include "recording/onscreen/RecordingHUDPanel.h"
#include "recording/session/RecordingSessionWindows.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/build/BuildTarget.h"
#include "shared/ui/FocusableOverlayPanel.h"
#include "support/PrivateXServer.h"
#include "support/XClientWindow.h"
#include "support/XProbe.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtConcurrent>
#include <memory>

namespace {

constexpr quint32 magenta = 0xff00ff;
// The region as the session takes it (y up, 800x600) and in X's coordinates (y down).
const QRectF region(100, 250, 400, 250);
const QRect regionX(100, 100, 400, 250);

// An engine that records nothing, for windows that need no stream.
struct IdleEngine final : RecordingSessionEngine {
    void start(const RecordingTarget&) override {}
    CaptureEngine::Result stop() override { return {}; }
    void cancel() override {}
    void pause() override {}
    void resume() override {}
    void setCallbacks(std::function<void(const QString&)>, std::function<void(float)>) override {}
    void updateSourceRect(const QRectF&) override {}
    void includeOwnWindows(const QList<quint32>&, std::function<void(std::optional<QString>)> done) override {
        done(std::nullopt);
    }
    void refreshOwnWindows() override {}
    std::optional<AudioCaptureFailure> missingMicrophone() const override { return std::nullopt; }
};

// What the X server shows now.
QImage grabScreen(const XProbe& probe) {
    xcb_connection_t* c = probe.connection();
    auto* reply = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, probe.root(), 0, 0, 800, 600, ~0u), nullptr);
    QImage image;
    if (reply && xcb_get_image_data_length(reply) >= 800 * 600 * 4)
        image = QImage(xcb_get_image_data(reply), 800, 600, QImage::Format_RGB32).copy();
    std::free(reply);
    return image;
}

quint32 rgbAt(const QImage& image, const QPoint& point) {
    return image.pixel(point) & 0xffffffu;
}

} // namespace

class TestRecordingSessionWindowsX11 : public QObject {
    Q_OBJECT

    XProbe probe;
    std::optional<QtX11Connection> x11;
    std::unique_ptr<QProcess> compositor;
    std::unique_ptr<X11PanelWindows> panels;
    std::unique_ptr<XcbWindowFocusGrab> focus;
    std::unique_ptr<XInputGlobalKeyboardEvents> keys;
    std::unique_ptr<XInputGlobalPointerEvents> pointer;
    QtScreens screens;
    QtScheduler scheduler;
    FakeClipboard clipboard;
    FakeSecureInputFocus secureInput;
    InMemoryPreferencesStore defaults;
    XcbCaptureDisplays displays;
    XcbWindowServer windowServer;
    XcbScreenStreams streams;
    FakeAudioCapture audio;
    FakeMovieFiles movieFiles;
    RecordingSystemLog systemLog;
    FakeCameraSource camera;
    std::shared_ptr<FakeCaptureDevices> devices = std::make_shared<FakeCaptureDevices>();
    FakeSystemSound sound;
    CaptureChromeRegistry chrome;
    QTemporaryDir folder;

    std::unique_ptr<RecordingSessionWindows> makeWindows() {
        RecordingSessionWindows::Services services{
            screens,
            displays,
            windowServer,
            scheduler,
            chrome,
            {screens, *panels, *focus, scheduler, *keys, clipboard, chrome},
            {defaults, screens, *panels, *focus, scheduler, *pointer, *keys, secureInput},
            [] { return AppSettings(); },
            [this] {
                return std::make_unique<RecordingCameraController>(
                    RecordingCameraPreferences(defaults),
                    RecordingCameraController::Services{defaults,
                                                        screens,
                                                        *panels,
                                                        windowServer,
                                                        scheduler,
                                                        camera,
                                                        devices,
                                                        sound,
                                                        systemLog,
                                                        [](const QString&) {},
                                                        {},
                                                        nullptr});
            },
            [this](const AppSettings& settings) {
                return RecordingCameraOptions::fromSettings(settings, RecordingCameraPreferences(defaults));
            },
            {},
            {},
            true,
            [] { return false; },
            [] { return QList<quint32>(); },
            [](const QString&) {}};
        return std::make_unique<RecordingSessionWindows>(std::move(services));
    }

    RecordingSessionUI::Controls controlsFor(std::shared_ptr<RecordingSessionEngine> engine,
                                             std::optional<RecordingTarget>& target) {
        RecordingSessionUI::Controls controls;
        controls.engine = std::move(engine);
        controls.stop = [] {};
        controls.cancel = [] {};
        controls.togglePause = [] {};
        controls.target = [&target] { return target; };
        controls.retarget = [&target](const RecordingTarget& moved) { target = moved; };
        return controls;
    }
    quint32 displayID() const { return displays.screens().value(0).displayID.value_or(0); }
    bool viewable(QWidget* window) const {
        return window && probe.facts(xcb_window_t(window->winId())).viewable;
    }

private slots:
    void initTestCase() {
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        QVERIFY(probe.isConnected());
        QVERIFY(folder.isValid());
        QString reason;
        x11 = QtX11Connection::find(reason);
        QVERIFY2(x11, qPrintable(reason));
        panels = std::make_unique<X11PanelWindows>();
        if (!QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty()) {
            compositor = std::make_unique<QProcess>();
            compositor->start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor->waitForStarted());
            QTRY_VERIFY(panels->isCompositing());
        }
        focus = std::make_unique<XcbWindowFocusGrab>(x11->connection, QString());
        keys = std::make_unique<XInputGlobalKeyboardEvents>(x11->connection, x11->root);
        pointer = std::make_unique<XInputGlobalPointerEvents>(qgetenv("DISPLAY"), QString());
        QVERIFY(displayID() != 0);
    }
    void cleanupTestCase() {
        pointer.reset();
        keys.reset();
        focus.reset();
        if (compositor) {
            compositor->terminate();
            compositor->waitForFinished();
        }
        panels.reset();
    }

    // The border stands 12 points outside the region; the bar sits below it.
    void borderAndBarAroundARegion() {
        auto windows = makeWindows();
        std::optional<RecordingTarget> target =
            RecordingTarget(RecordingTarget::Display{displayID(), 1, QRectF(regionX), region});
        windows->showBorder(region);
        windows->showCameraBubble(region);
        windows->presentRecording(region, controlsFor(std::make_shared<IdleEngine>(), target));
        QWidget* border = windows->border();
        QWidget* bar = windows->hudPanel()->window();
        QTRY_VERIFY(viewable(border) && viewable(bar));
        QTRY_COMPARE(probe.rootRect(xcb_window_t(border->winId())), regionX.adjusted(-12, -12, 12, 12));
        const QRect barX = probe.rootRect(xcb_window_t(bar->winId()));
        QVERIFY2(barX.top() >= regionX.bottom(), qPrintable(QStringLiteral("bar at %1").arg(barX.top())));
        QVERIFY(barX.intersects(QRect(0, 0, 800, 600)));
        // The windows are deleted later: from here on only their X ids are read.
        const auto borderId = xcb_window_t(border->winId());
        const auto barId = xcb_window_t(bar->winId());
        windows->tearDown();
        QTRY_VERIFY(!probe.facts(borderId).viewable && !probe.facts(barId).viewable);
    }

    // A whole display recorded by the engine: the frames hold the whiteboard of the admitted
    // effects overlay, not the bar standing on the screen below the region.
    void fullDisplayFramesLeaveTheBarOut() {
        XClientWindow backdrop(QRect(0, 0, 800, 600), magenta);
        QTRY_VERIFY(probe.facts(backdrop.id()).viewable);

        CaptureEngine::Services services{streams,
                                         audio,
                                         movieFiles,
                                         displays,
                                         windowServer,
                                         scheduler,
                                         systemLog,
                                         folder.filePath(QStringLiteral("Recordings")),
                                         [this] {
                                             QList<quint32> ids;
                                             for (QWidget* window : chrome.visibleHiddenFromCapture())
                                                 ids << quint32(window->winId());
                                             return ids;
                                         },
                                         mediaClockSeconds,
                                         nullptr,
                                         nullptr};
        auto engine = std::make_shared<CaptureEngine>(std::move(services), 15, false, false, false);
        const RecordingTarget whole =
            RecordingTarget::Display{displayID(), 1, std::nullopt, QRectF(0, 0, 800, 600)};
        auto started = QtConcurrent::run([&]() -> QString {
            try {
                engine->start(whole);
            } catch (const std::exception& error) {
                return QString::fromUtf8(error.what());
            }
            return {};
        });
        QTRY_VERIFY_WITH_TIMEOUT(started.isFinished(), 10000);
        QVERIFY2(started.result().isEmpty(), qPrintable(started.result()));
        QCOMPARE(movieFiles.writers.size(), 1);

        auto windows = makeWindows();
        std::optional<RecordingTarget> target = whole;
        windows->showCameraBubble(region);
        // The drawing board over the recorded rectangle: the effects overlay paints it.
        windows->presentRecording(region, controlsFor(RecordingSessionEngine::over(engine), target));
        windows->annotation()->onSetBackdrop(LiveAnnotationBackdrop::whiteboard);
        QWidget* bar = windows->hudPanel()->window();
        QTRY_VERIFY(viewable(bar) && viewable(windows->effects()->overlay()));
        const QRect barX = probe.rootRect(xcb_window_t(bar->winId()));
        const QPoint barMiddle = barX.center();
        QTRY_VERIFY(rgbAt(grabScreen(probe), barMiddle) != magenta);
        // Frames of the settled screen.
        QTest::qWait(1000);

        auto stopped = QtConcurrent::run([&] { return engine->stop(); });
        QTRY_VERIFY_WITH_TIMEOUT(stopped.isFinished(), 10000);
        // The writer is gone after the stop; its video track stays.
        QCOMPARE(movieFiles.written.size(), 1);
        const QList<FakeWrittenTrack>& tracks = movieFiles.written.last().first;
        const auto video = std::find_if(tracks.begin(), tracks.end(), [](const FakeWrittenTrack& track) {
            return track.kind == FakeMovieSampleInput::Kind::video;
        });
        QVERIFY(video != tracks.end() && !video->samples.isEmpty());
        const QImage frame = video->samples.last().image;
        QCOMPARE(frame.size(), QSize(800, 600));
        QDir out(QCoreApplication::applicationDirPath());
        out.mkpath(QStringLiteral("recording-session-gallery"));
        frame.save(out.filePath(QStringLiteral("recording-session-gallery/x11-full-display-frame.png")));
        grabScreen(probe).save(
            out.filePath(QStringLiteral("recording-session-gallery/x11-full-display-screen.png")));

        // The bar's place shows what lies beneath it.
        QCOMPARE(rgbAt(frame, barMiddle), magenta);
        // The admitted overlay is in the movie: the board covers the region.
        const quint32 board = rgbAt(frame, regionX.center());
        QVERIFY2(board != magenta && qRed(board) > 200 && qGreen(board) > 200 && qBlue(board) > 200,
                 qPrintable(QString::number(board, 16)));
        windows->tearDown();
    }
};

int main(int argc, char** argv) {
    PrivateXServer server("800x600x24");
    if (!server.isRunning()) {
        std::fputs("tst_recording_session_windows_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestRecordingSessionWindowsX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_recording_session_windows_x11.moc"
