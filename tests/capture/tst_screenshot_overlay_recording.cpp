// A region or window armed for recording: square corners, the armed bar from the
// recording interface handed in, the previews it is asked for, the choices kept for the
// overlay's life, the start with its log line, and the camera menu.
#include "OverlayGesturesTestSupport.h"
#include "capture/screenshot/ArmedRecordingUI.h"
#include "capture/screenshot/FloatingBarContainer.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/recording/RecordingArmedModel.h"
#include "shared/ui/BarButton.h"

#include <QFile>
#include <QThreadPool>

using Mode = ScreenshotOverlayMode;
using Phase = ScreenshotOverlayView::Phase;
using OptID = std::optional<quint32>;
using OptRect = std::optional<QRectF>;
using Setup = std::function<void(ScreenshotOverlayView&)>;
Q_DECLARE_METATYPE(Setup)
Q_DECLARE_METATYPE(RecordingFormat)

namespace {

const QRectF region(200, 250, 300, 200);

// The armed bar as the recording interface would make it: its six actions, kept.
class FakeArmedBar : public QWidget {
public:
    FakeArmedBar(RecordingArmedModel& model, ArmedRecordingUI::BarActions actions)
        : model(model), actions(std::move(actions)) {
        setFixedSize(200, 30);
    }
    RecordingArmedModel& model;
    ArmedRecordingUI::BarActions actions;
};

// The recording interface: it makes the fake bar and notes what the previews are asked;
// no camera bubble ever shows.
class FakeArmedRecording final : public ArmedRecordingUI {
public:
    QWidget* makeBar(RecordingArmedModel& model, BarActions actions) override {
        bar = new FakeArmedBar(model, std::move(actions));
        return bar;
    }
    bool isCameraMenuOpen() const override { return false; }
    bool hasCameraPreview() const override { return false; }
    void showCameraPreview(const QRectF& r) override { note("showCamera", r); }
    void updateCameraPreview(const QRectF& r) override { note("updateCamera", r); }
    void resumeCameraPreview(const QRectF& r) override { note("resumeCamera", r); }
    void suspendCameraPreview() override { note("suspendCamera"); }
    void endCameraPreview(bool force) override { note(force ? "endCamera force" : "endCamera"); }
    void handOffCameraPreview() override { note("handOffCamera"); }
    void presentCameraMenu() override { note("cameraMenu"); }
    void moveCameraToCorner(int corner) override { note("corner " + QByteArray::number(corner)); }
    void refreshEffectsPreview(const QRectF& r) override { note("refreshEffects", r); }
    void updateEffectsPreview(const QRectF& r) override { note("updateEffects", r); }
    void resumeEffectsPreview(const QRectF& r) override { note("resumeEffects", r); }
    void suspendEffectsPreview() override { note("suspendEffects"); }
    void endEffectsPreview() override { note("endEffects"); }

    FakeArmedBar* bar = nullptr;
    QList<QByteArray> calls;
    QList<QRectF> rects;

private:
    void note(const QByteArray& call, std::optional<QRectF> rect = std::nullopt) {
        calls.append(call);
        if (rect)
            rects.append(*rect);
    }
};

struct RecordStart {
    QRectF rect;
    OptID window;
    RecordingFormat format;
    bool pin;
};

// Made before the overlay that is handed it.
struct ArmedRecordingHolder {
    FakeArmedRecording armed;
};

// The overlay in record mode with the fake recording interface handed in; starts are collected.
struct ArmingFixture : ArmedRecordingHolder, GestureFixture {
    explicit ArmingFixture(Mode mode = Mode::record) : GestureFixture(rampDisplay(), 1, mode, {}, &armed) {
        listenFor<RegionScreenshotReport::RecordStart>(
            *view, [this](const RegionScreenshotReport::RecordStart& r) {
                starts.append({r.rect, r.windowID, r.format, r.pinAfterGIF});
            });
    }
    ~ArmingFixture() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // Lets the camera's answer come back from the thread pool.
    void settleWork() {
        for (int turn = 0; turn < 3; ++turn) {
            QThreadPool::globalInstance()->waitForDone();
            settle();
        }
    }
    QList<RecordStart> starts;
};

QByteArray diagnosticsLog() {
    QFile log(ScreenshotDiagnostics::logFilePath());
    return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
}

} // namespace

class TestOverlayRecording : public QObject {
    Q_OBJECT
private slots:
    // An armed window records its number; moving the region makes it a plain region.
    void armedWindowMovedBecomesARegion() {
        ArmingFixture f;
        f.view->selectionForTesting().setCornerRadius(8);
        f.view->completion().completeSelection(region, 9);
        QCOMPARE(f.view->selection().phase(), Phase::annotating);
        QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
        QCOMPARE(f.view->selection().recordWindowID(), OptID(9));
        QCOMPARE(f.view->selection().regionCornerRadius(), 0.0);
        QVERIFY(f.view->regionChrome().chrome() && !f.view->regionChrome().regionBadge() &&
                !f.view->completion().editor());
        QCOMPARE(f.reports.beganAnnotation, 1);
        // The bar floats below the region, at least 240 points wide inside its panel.
        QVERIFY(f.armed.bar && f.view->toolbar().toolbarContainer());
        QCOMPARE(static_cast<FloatingBarContainer*>(f.view->toolbar().toolbarContainer())->content(),
                 f.armed.bar);
        QVERIFY(f.view->toolbar().toolbarFittingSize().width() >=
                OverlayToolbarPlacement::armedBarMinWidth + 10);
        const QRectF bar = f.view->fromWidget(QRectF(f.view->toolbar().toolbarContainer()->geometry()));
        QCOMPARE(bar.bottom(), region.top() - 10);

        // The camera is off: its bubble is ended; the effects read their switches over the region.
        QCOMPARE(f.armed.calls, (QList<QByteArray>{"endCamera", "refreshEffects"}));
        QCOMPARE(f.armed.rects, QList<QRectF>{f.view->globalRect(region)});

        const QRectF moved = region.translated(30, -20);
        f.armed.calls.clear();
        f.armed.rects.clear();
        f.view->gestures().commitRegionResize(moved);
        // Both previews follow the region.
        QCOMPARE(f.armed.calls, (QList<QByteArray>{"updateCamera", "updateEffects"}));
        QCOMPARE(f.armed.rects, QList<QRectF>(2, f.view->globalRect(moved)));
        QCOMPARE(f.view->selection().committedSelection(), OptRect(moved));
        QCOMPARE(f.view->selection().recordWindowID(), OptID());
        QCOMPARE(f.view->fromWidget(QRectF(f.view->toolbar().toolbarContainer()->geometry())).bottom(),
                 moved.top() - 10);
    }

    void startHandsTheRegionOn_data() {
        QTest::addColumn<RecordingFormat>("format");
        QTest::addColumn<bool>("pin");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("gif pinned") << RecordingFormat::gif << true
                                    << QByteArray("gifPin armed start: format=gif pin=true");
        QTest::newRow("movie") << RecordingFormat::mp4 << false
                               << QByteArray("gifPin armed start: format=mp4 pin=false");
    }

    void startHandsTheRegionOn() {
        QFETCH(RecordingFormat, format);
        QFETCH(bool, pin);
        QFETCH(QByteArray, line);
        ArmingFixture f;
        f.view->completion().completeSelection(region, 9);
        f.armed.bar->model.setFormat(format);
        f.armed.bar->model.setPinAfterGIF(pin);
        f.armed.bar->actions.onStart();
        QCOMPARE(f.starts.size(), 1);
        QCOMPARE(f.starts.first().rect, f.view->globalRect(region));
        QCOMPARE(f.starts.first().window, OptID(9));
        QCOMPARE(f.starts.first().format, format);
        QCOMPARE(f.starts.first().pin, pin);
        QVERIFY(diagnosticsLog().contains(line));
        QVERIFY(f.platform.preferences->stringForKey(QStringLiteral("screenshot.lastRegionGlobal")));
        // The overlay does not end the session itself.
        QVERIFY(f.reports.finishes.isEmpty());
    }

    void startNoOps_data() {
        QTest::addColumn<Setup>("setup");
        QTest::newRow("outside record mode")
            << Setup([](ScreenshotOverlayView& v) { v.setMode(Mode::annotate); });
        QTest::newRow("no committed region")
            << Setup([](ScreenshotOverlayView& v) { v.selectionForTesting().clear(); });
        QTest::newRow("no window") << Setup([](ScreenshotOverlayView& v) { v.setParent(nullptr); });
    }

    void startNoOps() {
        QFETCH(Setup, setup);
        ArmingFixture f;
        f.view->completion().completeSelection(region, std::nullopt);
        if (QTest::currentDataTag() == QByteArray("no window")) {
            // An overlay never shown has no window to place the region on screen.
            ScreenshotOverlayView hidden(f.capture->context, rampDisplay(), 1, Mode::record);
            int started = 0;
            listenFor<RegionScreenshotReport::RecordStart>(hidden, [&](auto&) { ++started; });
            hidden.selectionForTesting().commit(region);
            hidden.arming().startRecordingFromArmed();
            QCOMPARE(started, 0);
            return;
        }
        setup(*f.view);
        f.view->arming().startRecordingFromArmed();
        QVERIFY(f.starts.isEmpty());
    }

    // The toolbar's recording switch arms the annotated region with square corners; the
    // bar's choices made before survive, as the overlay keeps one model.
    void switchFromTheEditorKeepsTheChoices() {
        ArmingFixture f(Mode::annotate);
        f.view->completion().commitSelection(region);
        QCOMPARE(f.view->selection().regionCornerRadius(), 8.0);
        RecordingArmedModel& model = f.view->arming().armedModel();
        model.setFormat(RecordingFormat::gif);
        model.setPinAfterGIF(true);
        BarButton* record = nullptr;
        for (BarButton* button : f.view->toolbar().toolbarContainer()->findChildren<BarButton*>())
            if (button->options().symbol == QStringLiteral("video"))
                record = button;
        QVERIFY(record);
        record->options().action();
        QCOMPARE(f.view->mode(), Mode::record);
        QCOMPARE(f.view->selection().phase(), Phase::annotating);
        QCOMPARE(f.view->selection().regionCornerRadius(), 0.0);
        QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
        QVERIFY(!f.view->completion().editor() && !f.view->regionChrome().regionBadge());
        QVERIFY(f.armed.bar);
        QCOMPARE(&f.armed.bar->model, &model);
        QCOMPARE(f.armed.bar->model.format(), RecordingFormat::gif);
        QVERIFY(f.armed.bar->model.pinAfterGIF());
        f.settle();
        QCOMPARE(f.view->toolbar().toolbarContainer()->findChildren<BarButton*>().size(), 0);

        // The bar's screenshot action edits the same region again, rounded by 8.
        const auto toScreenshot = f.armed.bar->actions.onSwitchToScreenshot;
        toScreenshot();
        QCOMPARE(f.view->mode(), Mode::annotate);
        QCOMPARE(f.view->selection().phase(), Phase::annotating);
        QCOMPARE(f.view->selection().regionCornerRadius(), 8.0);
        QCOMPARE(f.view->selection().committedSelection(), OptRect(region));
        QVERIFY(f.view->completion().editor());
        QVERIFY(!f.view->selection().recordWindowID());
        QCOMPARE(f.view->composites().composition().layers().size(), 1);
    }

    // With the camera off the menu turns it on and waits for the bubble; refused, the
    // model beeps and the switch goes back off; already on with no bubble, the overlay beeps.
    void cameraMenu_data() {
        QTest::addColumn<bool>("initiallyOn");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("cameraAfter");
        QTest::addColumn<bool>("waiting");
        QTest::addColumn<int>("alerts");
        QTest::addColumn<int>("beeps");
        QTest::addColumn<QRectF>("selected");
        QTest::newRow("off, a camera answers") << false << true << true << true << 0 << 0 << region;
        QTest::newRow("off, access refused") << false << false << false << false << 1 << 0 << region;
        // A camera answers, but the region has no room for the smallest bubble.
        QTest::newRow("on, no bubble can be shown")
            << true << true << true << false << 0 << 1 << QRectF(200, 250, 110, 90);
    }

    void cameraMenu() {
        QFETCH(bool, initiallyOn);
        QFETCH(bool, answers);
        QFETCH(bool, cameraAfter);
        QFETCH(bool, waiting);
        QFETCH(int, alerts);
        QFETCH(int, beeps);
        QFETCH(QRectF, selected);
        ArmingFixture f;
        int alerted = 0;
        RecordingArmedModel::alertSound = [&] { ++alerted; };
        if (answers)
            f.platform.captureDevices->setCameras({{QStringLiteral("usb-Cam"), QStringLiteral("Webcam")}});
        f.view->completion().completeSelection(selected, std::nullopt);
        if (initiallyOn) {
            f.armed.bar->model.setCamera(true);
            f.settleWork();
        }
        f.armed.bar->actions.onCameraMenu();
        f.settleWork();
        RecordingArmedModel::alertSound = nullptr;
        QCOMPARE(f.armed.bar->model.camera(), cameraAfter);
        QCOMPARE(f.view->arming().pendingCameraMenu(), waiting);
        QCOMPARE(alerted, alerts);
        QCOMPARE(f.platform.systemSound->beeps, beeps);
    }

    void barActions() {
        ArmingFixture f;
        f.view->completion().completeSelection(region, std::nullopt);
        const QRectF before = f.view->fromWidget(QRectF(f.view->toolbar().toolbarContainer()->geometry()));
        f.armed.bar->actions.onDrag(QSizeF(0, 0), true);
        f.armed.bar->actions.onDrag(QSizeF(40, 30), false);
        f.armed.bar->actions.onDragEnded();
        QCOMPARE(f.view->fromWidget(QRectF(f.view->toolbar().toolbarContainer()->geometry())),
                 before.translated(40, -30));
        f.armed.bar->actions.onCancel();
        QCOMPARE(f.reports.finishes.size(), 1);
        QCOMPARE(f.reports.finishes.first().first, AnnotationResult::cancelled());
    }

    // Without an installed maker an armed region shows no bar.
    void noMakerNoBar() {
        GestureFixture f(rampDisplay(), 1, Mode::record);
        f.view->completion().commitSelection(region);
        QCOMPARE(f.view->selection().phase(), Phase::annotating);
        QVERIFY(!f.view->toolbar().toolbarContainer() && f.view->regionChrome().chrome());
    }
};

QTEST_MAIN(TestOverlayRecording)
#include "tst_screenshot_overlay_recording.moc"
