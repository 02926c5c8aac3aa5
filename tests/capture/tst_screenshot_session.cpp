// The region capture session on two offscreen screens, with fake displays, windows,
// focus and a manual clock: one report per session, the freeze early and late, key
// focus only on frozen overlays, the pointer routed across screens, keeping the
// annotated overlay, and dropped displays.
#include "capture/screenshot/OverlayParts.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/RegionScreenshotFreezer.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "capture/screenshot/ScreenRecordingPermission.h"
#include "editor/CaptureContextTestSupport.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "screen/CaptureChromePanel.h"
#include "screen/SystemDisplayCapturer.h"
#include "shared/localization/Localization.h"
#include "shared/ui/CaptureProcessVisibility.h"
#include "shared/ui/ScreenshotToast.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPromise>
#include <QScreen>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>

namespace {

// Qt geometry of the two offscreen screens, and the same in global coordinates (y up,
// origin at the bottom-left of the left screen).
const QRect leftQt(0, 0, 800, 600);
const QRect rightQt(800, 0, 640, 480);
const QRectF leftFrame(0, 0, 800, 600);
const QRectF rightFrame(800, 120, 640, 480);
const QPointF onLeft(200, 300);
const QPointF onRight(1000, 300);

// Display grabs through the fake displays; the grab of all displays may be held back
// until a test lands it.
class HeldCapturer final : public DisplayCapturing {
public:
    HeldCapturer(CaptureDisplays& displays, WindowServer& windows)
        : DisplayCapturing(displays), system_(displays, windows) {}
    bool hold = false;
    bool holdScreen = false;

    QFuture<std::optional<CapturedDisplay>> capture(const CaptureScreen& screen) override {
        if (!holdScreen)
            return system_.capture(screen);
        heldScreen_ = std::make_shared<QPromise<std::optional<CapturedDisplay>>>();
        heldScreen_->start();
        heldScreenOf_ = screen;
        return heldScreen_->future();
    }
    bool screenHeld() const { return heldScreen_ != nullptr; }
    // Lands the held grab of one display, from the calling thread.
    void landScreen() {
        heldScreen_->addResult(
            CapturedDisplay{solidFrame(heldScreenOf_), heldScreenOf_, heldScreenOf_.backingScale});
        heldScreen_->finish();
        heldScreen_.reset();
    }
    QFuture<std::optional<QImage>> captureWindow(quint32 windowID) override {
        return system_.captureWindow(windowID);
    }
    std::shared_ptr<EarlyDisplayFreeze> beginEarlyFreeze(const CaptureScreen& screen) override {
        return system_.beginEarlyFreeze(screen);
    }
    QFuture<QList<CapturedDisplay>> captureAllScreens() override {
        if (!hold)
            return system_.captureAllScreens();
        auto promise = std::make_shared<QPromise<QList<CapturedDisplay>>>();
        promise->start();
        held_.append(promise);
        return promise->future();
    }
    int heldCount() const { return int(held_.size()); }
    // Lands the oldest held grab with one capture of a display nothing else names.
    void landStranger() {
        const CaptureScreen stranger{9, QRectF(0, 0, 320, 200), 1, QStringLiteral("Stranger")};
        auto promise = held_.takeFirst();
        promise->addResult(QList<CapturedDisplay>{{solidFrame(stranger), stranger, 1}});
        promise->finish();
    }
    // Lands the oldest held grab with the captures of these displays.
    void land(const QList<quint32>& ids) {
        QList<CapturedDisplay> captures;
        for (const CaptureScreen& screen : displays().screens())
            if (screen.displayID && ids.contains(*screen.displayID))
                captures.append({solidFrame(screen), screen, screen.backingScale});
        auto promise = held_.takeFirst();
        promise->addResult(captures);
        promise->finish();
    }

private:
    static QImage solidFrame(const CaptureScreen& screen) {
        QImage image((screen.frame.size() * screen.backingScale).toSize(),
                     QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::darkGreen);
        return image;
    }
    SystemDisplayCapturer system_;
    QList<std::shared_ptr<QPromise<QList<CapturedDisplay>>>> held_;
    std::shared_ptr<QPromise<std::optional<CapturedDisplay>>> heldScreen_;
    CaptureScreen heldScreenOf_;
};

struct Outcome {
    AnnotationResult result;
    std::optional<QRectF> rect;
    // The controller had closed its overlays when the receiver ran.
    bool idleWhenCalled = false;
};

struct HandedOn {
    RegionScreenshotReport::Any report;
    std::optional<ScreenshotOverlayMode> startedIn;
    bool idleWhenCalled = false;
};

class Session {
public:
    // `oneDisplayForBoth`: the grabs know one display where the screens are two (a screen
    // split into monitors, read as its one output).
    explicit Session(bool rightHasID = true, const char* rightName = "Right",
                     bool oneDisplayForBoth = false) {
        platform.privacyAccess->screen = true;
        platform.privacyAccess->accessibility = true;
        platform.screens->setScreens({display(leftFrame, "Left"), display(rightFrame, "Right")});
        if (oneDisplayForBoth) {
            platform.captureDisplays->addScreen(
                CaptureScreen{1, leftFrame.united(rightFrame), 1, QStringLiteral("screen")}, Qt::red);
        } else {
            platform.captureDisplays->addScreen(CaptureScreen{1, leftFrame, 1, QStringLiteral("Left")},
                                                Qt::red);
            platform.captureDisplays->addScreen(
                CaptureScreen{rightHasID ? std::optional<quint32>(2) : std::nullopt, rightFrame, 1,
                              rightName},
                Qt::blue);
        }
        platform.captureDisplays->setPointer(onLeft);
        context.emplace(platform.install());
        auto made = std::make_unique<HeldCapturer>(*platform.captureDisplays, *platform.windowServer);
        capturer = made.get();
        controller = std::make_unique<RegionScreenshotController>(context->context, std::move(made));
        controller->setReportReceiver([this](const RegionScreenshotReport::Any& report,
                                             std::optional<ScreenshotOverlayMode> startedIn) {
            const bool idle = !presenter().isRunning();
            reports.append({report, startedIn, idle});
            if (const auto* finished = std::get_if<RegionScreenshotReport::Finished>(&report))
                outcomes.append({finished->result, finished->rect, idle});
            if (const auto then = std::exchange(afterReport, nullptr))
                then();
        });
        ScreenshotOverlayView::setModifierQueryForTesting([this] { return modifiers; });
    }
    ~Session() {
        // Grabs in flight read the fake displays and the capturer.
        QThreadPool::globalInstance()->waitForDone();
        controller.reset();
        ScreenshotOverlayView::setModifierQueryForTesting(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    static ScreenDescription display(const QRectF& frame, const char* name) {
        return {frame, frame, 1, QString::fromLatin1(name), std::nullopt};
    }

    void capture() { controller->start(ScreenshotOverlayMode::annotate); }
    RegionScreenshotPresenter& presenter() const { return controller->presenter(); }

    ScreenshotOverlayView* view(quint32 id) const { return presenter().overlaysByDisplay().value(id); }
    OverlayWindow* window(quint32 id) const {
        auto* v = view(id);
        return v ? qobject_cast<OverlayWindow*>(v->window()) : nullptr;
    }
    // Lets queued continuations and posted results run.
    void settle() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    void moveTo(const QPointF& global, QWidget* target) {
        platform.captureDisplays->setPointer(global);
        QMouseEvent move(QEvent::MouseMove, QPointF(5, 5), QPointF(5, 5), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QCoreApplication::sendEvent(target, &move);
    }
    void control(bool press, QWidget* target) {
        modifiers.setFlag(Qt::ControlModifier, press);
        QKeyEvent key(press ? QEvent::KeyPress : QEvent::KeyRelease, Qt::Key_Control, modifiers);
        QCoreApplication::sendEvent(target, &key);
    }

    FakePlatform platform;
    std::optional<TestCaptureContext> context;
    HeldCapturer* capturer = nullptr;
    std::unique_ptr<RegionScreenshotController> controller;
    // Every report handed on, and the finished ones among them.
    QList<HandedOn> reports;
    QList<Outcome> outcomes;
    // Runs once, after the next report is noted (a test may start the next session there).
    std::function<void()> afterReport;
    Qt::KeyboardModifiers modifiers;
};

QImage solid(QColor colour, QSize size = QSize(40, 30)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

WindowListEntry entry(std::optional<qint64> number, std::optional<qint64> layer, std::optional<qint64> pid,
                      std::optional<QRectF> bounds, std::optional<double> alpha = 1.0) {
    return WindowListEntry{number, layer, pid, alpha, bounds};
}

// The kinds of report, in the order of RegionScreenshotReport::Any.
enum class Report { finish, text, record, scroll, translate, audio, presentation };

} // namespace

class TestScreenshotSession : public QObject {
    Q_OBJECT
private slots:
    void twoScreensAndAWindowOnEach() {
        QCOMPARE(QGuiApplication::screens().size(), 2);
        Session s;
        CaptureProcessVisibility::setEnabled(true);
        s.capture();
        QVERIFY(s.presenter().isRunning());
        QCOMPARE(s.presenter().windows().size(), 2);
        OverlayWindow* left = s.window(1);
        OverlayWindow* right = s.window(2);
        QVERIFY(left && right);
        QCOMPARE(left->geometry(), leftQt);
        QCOMPARE(right->geometry(), rightQt);
        QCOMPARE(left->overlayScreen()->name(), QStringLiteral("Left"));
        QVERIFY(left->windowFlags().testFlag(Qt::X11BypassWindowManagerHint));
        QVERIFY(left->windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(left->hasMouseTracking());
        QVERIFY(!left->testAttribute(Qt::WA_InputMethodEnabled));
        QVERIFY(!s.view(1)->testAttribute(Qt::WA_InputMethodEnabled));
        QCOMPARE(left->cursor().shape(), Qt::CrossCursor);
        QVERIFY(dynamic_cast<CaptureChromeWindow*>(left));
        QCOMPARE(s.view(1)->geometry(), QRect(QPoint(), leftQt.size()));
        // Out of our own grabs until the displays land; then as the setting says.
        QCOMPARE(left->sharingType(), WindowSharingType::none);
        QTRY_VERIFY(s.view(2) && s.view(2)->hasFrozenBitmap());
        QTRY_COMPARE(right->sharingType(), WindowSharingType::readOnly);
        QCOMPARE(left->sharingType(), WindowSharingType::readOnly);
    }

    void aDisplayNamedOtherwiseIsFoundByItsPlace() {
        Session s(true, "HDMI-9");
        s.capture();
        QTRY_VERIFY(s.view(2) && s.view(2)->hasFrozenBitmap());
        QCOMPARE(s.window(2)->overlayScreen()->name(), QStringLiteral("Right"));
        QCOMPARE(s.view(2)->frozen().pixelColor(0, 0), QColor(Qt::blue));
    }

    void aSecondBeginIsIgnored() {
        Session s;
        s.capturer->hold = true;
        s.capture();
        const int generation = s.presenter().sessionGeneration();
        const QList<OverlayWindow*> windows = s.presenter().windows();
        s.controller->start(ScreenshotOverlayMode::captureText);
        s.capture();
        s.settle();
        QCOMPARE(s.presenter().sessionGeneration(), generation);
        QCOMPARE(s.presenter().windows(), windows);
        QCOMPARE(s.capturer->heldCount(), 1);
        // The report of the running session is the first entry's, which began it for annotation.
        s.view(1)->handOffForTesting().report(RegionScreenshotReport::Finished{
            AnnotationResult::finished(QImage(3, 2, QImage::Format_ARGB32_Premultiplied),
                                       AnnotationAction::save),
            QRectF(1, 2, 3, 4)});
        QCOMPARE(s.outcomes.size(), 1);
        QCOMPARE(s.reports.size(), 1);
        QCOMPARE(s.reports.first().startedIn, std::optional(ScreenshotOverlayMode::annotate));
    }

    // Whatever a session reports is handed on once, the overlays closed first, with the mode
    // its entry started it in (the coordinator's tests follow each report to its road).
    void oneReportPerSession_data() {
        using M = ScreenshotOverlayMode;
        QTest::addColumn<M>("mode");
        QTest::addColumn<Report>("report");
        const struct {
            const char* name;
            M mode;
            Report report;
        } rows[] = {{"finish", M::annotate, Report::finish},
                    {"text asked", M::captureText, Report::text},
                    {"text switched to", M::annotate, Report::text},
                    {"record asked", M::record, Report::record},
                    {"record switched to", M::annotate, Report::record},
                    {"annotated while picking a recording", M::record, Report::finish},
                    {"annotation of a text session", M::captureText, Report::finish},
                    {"scroll asked", M::scrollCapture, Report::scroll},
                    {"scroll switched to", M::annotate, Report::scroll},
                    {"translate asked", M::translate, Report::translate},
                    {"translate switched to", M::annotate, Report::translate},
                    {"audio", M::translate, Report::audio},
                    {"presentation", M::annotate, Report::presentation}};
        for (const auto& row : rows)
            QTest::newRow(row.name) << row.mode << row.report;
    }
    void oneReportPerSession() {
        QFETCH(ScreenshotOverlayMode, mode);
        QFETCH(Report, report);
        namespace R = RegionScreenshotReport;
        Session s;
        s.controller->start(mode);
        QVERIFY(s.presenter().isRunning());
        // The overlay of a display comes once that display has frozen.
        QTRY_VERIFY(s.view(1));
        ScreenshotOverlayView* left = s.view(1);
        ScreenshotOverlayView* right = s.view(2);
        const QRectF rect(10, 10, 50, 40);
        const R::Any kinds[] = {
            R::Finished{AnnotationResult::finished(QImage(3, 2, QImage::Format_ARGB32_Premultiplied),
                                                   AnnotationAction::copy),
                        rect},
            R::TextCaptured{QStringLiteral("text")},
            R::RecordStart{rect, 7, RecordingFormat::gif, true},
            R::ScrollRegion{rect, std::nullopt},
            R::TranslateRegion{solid(Qt::green), rect},
            R::SwitchToAudio{},
            R::SwitchToPresentation{}};
        static_assert(std::size(kinds) == std::variant_size_v<R::Any>);
        left->handOffForTesting().report(kinds[int(report)]);
        QCOMPARE(s.reports.size(), 1);
        QCOMPARE(s.reports.first().report.index(), std::size_t(report));
        QCOMPARE(s.reports.first().startedIn, std::optional(mode));
        QVERIFY(s.reports.first().idleWhenCalled);
        QVERIFY(!s.presenter().isRunning());
        QVERIFY(s.presenter().sessionFinished());
        // Whatever comes later from either overlay is ignored.
        for (const R::Any& other : kinds) {
            left->handOffForTesting().report(other);
            right->handOffForTesting().report(other);
        }
        QCOMPARE(s.reports.size(), 1);
    }

    void theNextSessionTakesTheWindowsOfTheLastOne() {
        Session s;
        CaptureProcessVisibility::setEnabled(true);
        // The handler starts the next session at once: the old views are still alive then.
        s.afterReport = [&] { s.capture(); };
        s.capture();
        QTRY_VERIFY(s.view(2) && s.view(2)->hasFrozenBitmap());
        QPointer<OverlayWindow> left = s.window(1);
        QPointer<OverlayWindow> right = s.window(2);
        QPointer<ScreenshotOverlayView> oldView = s.view(1);
        QTRY_COMPARE(left->sharingType(), WindowSharingType::readOnly);
        s.view(1)->handOffForTesting().report(RegionScreenshotReport::cancelled());
        QCOMPARE(s.presenter().windows().size(), 2);
        QCOMPARE(s.window(1), left.data());
        QCOMPARE(s.window(2), right.data());
        QVERIFY(s.view(1) != oldView.data());
        QCOMPARE(left->content(), s.view(1));
        QCOMPARE(left->focusProxy(), s.view(1));
        QCOMPARE(s.view(1)->geometry(), QRect(QPoint(), leftQt.size()));
        QCOMPARE(left->cursor().shape(), Qt::CrossCursor);
        QCOMPARE(left->sharingType(), WindowSharingType::none);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!oldView);
        // Only the window's own children: the old view left with its session.
        QCOMPARE(left->findChildren<ScreenshotOverlayView*>().size(), 1);
        QTRY_VERIFY(s.view(1) && s.view(1)->hasFrozenBitmap());
        QVERIFY(left->isVisible());
        // Ended: hidden, kept for the next session.
        s.presenter().dismiss();
        QVERIFY(!left->isVisible() && !right->isVisible());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(left && right);
        QVERIFY(!left->content());
        QVERIFY(s.presenter().windows().isEmpty());
        // The controller's end takes its spare windows along.
        s.controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!left && !right);
    }

    void preparedWindowsServeTheFirstSession() {
        Session s;
        const qsizetype before = QApplication::topLevelWidgets().size();
        s.controller->prepareWindows();
        s.controller->prepareWindows();
        // One hidden window a screen, made once.
        const QList<QWidget*> all = QApplication::topLevelWidgets();
        QCOMPARE(all.size(), before + 2);
        QList<OverlayWindow*> prepared;
        for (QWidget* widget : all)
            if (auto* window = qobject_cast<OverlayWindow*>(widget)) {
                QVERIFY(!window->isVisible());
                prepared.append(window);
            }
        QCOMPARE(prepared.size(), 2);
        s.capture();
        QVERIFY(prepared.contains(s.window(1)));
        QVERIFY(prepared.contains(s.window(2)));
        QVERIFY(s.window(1) != s.window(2));
        QCOMPARE(s.window(1)->overlayScreen()->name(), QStringLiteral("Left"));
        QCOMPARE(s.window(1)->geometry(), leftQt);
        QTRY_VERIFY(s.window(1)->isVisible());
        // While a session runs, nothing is made.
        s.controller->prepareWindows();
        QCOMPARE(QApplication::topLevelWidgets().size(), before + 2);
    }

    void aHandlerMayStartTheNextSession() {
        Session s;
        int starts = 0;
        s.afterReport = [&] {
            ++starts;
            s.capture();
        };
        s.capture();
        const int first = s.presenter().sessionGeneration();
        s.view(1)->handOffForTesting().report(RegionScreenshotReport::cancelled());
        QCOMPARE(starts, 1);
        QVERIFY(s.presenter().isRunning());
        QCOMPARE(s.presenter().sessionGeneration(), first + 1);
        QVERIFY(!s.presenter().sessionFinished());
    }

    void earlyFreeze_data() {
        QTest::addColumn<int>("grabDelay");
        QTest::addColumn<bool>("frozenAtOnce");
        QTest::newRow("won") << 0 << true;
        QTest::newRow("missed") << 300 << false;
    }
    void earlyFreeze() {
        QFETCH(int, grabDelay);
        QFETCH(bool, frozenAtOnce);
        Session s;
        s.capturer->hold = true;
        s.platform.captureDisplays->setGrabDelay(1, grabDelay);
        s.capture();
        QTRY_VERIFY(s.view(1));
        ScreenshotOverlayView* left = s.view(1);
        QCOMPARE(left->hasFrozenBitmap(), frozenAtOnce);
        // A window maps only with its image: X11 cannot keep it out of our own grabs.
        QCOMPARE(s.window(1)->isVisible(), frozenAtOnce);
        QCOMPARE(s.presenter().focusedWindow() == s.window(1), frozenAtOnce);
        QVERIFY(!s.window(2)->isVisible());
        QTRY_VERIFY(left->hasFrozenBitmap());
        QCOMPARE(left->frozen().pixelColor(0, 0), QColor(Qt::red));
        QVERIFY(s.window(1)->isVisible());
        QVERIFY(!s.view(2)->hasFrozenBitmap());
        // The frozen overlay holds the keys from the moment it shows, before the other
        // displays land: what is typed must not reach the window beneath.
        QCOMPARE(s.presenter().focusedWindow(), s.window(1));
        QCOMPARE(s.platform.windowFocusGrab->takes, QList<quint32>{s.window(1)->windowNumber()});
    }

    void lateResultsOfAnEndedSessionAreDropped() {
        Session s;
        s.capturer->hold = true;
        s.platform.captureDisplays->setGrabDelay(1, 300);
        s.capture();
        QTRY_COMPARE(s.capturer->heldCount(), 1);
        s.settle();
        s.view(1)->handOffForTesting().report(RegionScreenshotReport::cancelled());
        // Long enough that the second session's grab is still out when the first one's lands.
        s.platform.captureDisplays->setGrabDelay(1, 2500);
        s.capture();
        QTRY_COMPARE(s.capturer->heldCount(), 2);
        QTRY_VERIFY(s.view(1));
        ScreenshotOverlayView* left = s.view(1);
        ScreenshotOverlayView* right = s.view(2);
        // The first session's early freeze and display grab land on nothing.
        QTRY_VERIFY(s.platform.captureDisplays->finishedGrabs(1) >= 1);
        s.settle();
        s.capturer->land({1, 2});
        s.settle();
        QVERIFY(!left->hasFrozenBitmap());
        QVERIFY(!right->hasFrozenBitmap());
        // The second session's own freeze still arrives.
        QTRY_VERIFY_WITH_TIMEOUT(left->hasFrozenBitmap(), 10000);
        QVERIFY(s.presenter().isRunning());
    }

    void keyFocusStaysWhileTheDisplaysLand() {
        Session s;
        s.capturer->hold = true;
        s.capture();
        QVERIFY(s.view(1)->hasFrozenBitmap());
        QCOMPARE(s.presenter().focusedWindow(), s.window(1));
        s.settle();
        // The two-second fallback finds the keys taken already.
        s.platform.scheduler->advance(2.1);
        QCOMPARE(s.platform.windowFocusGrab->takes, QList<quint32>{s.window(1)->windowNumber()});
        // When the displays land, focus stays where it is.
        s.capturer->land({1, 2});
        QTRY_VERIFY(s.window(2)->isVisible());
        QCOMPARE(s.presenter().focusedWindow(), s.window(1));
    }

    void keyFocusOnlyOnFrozenOverlays() {
        Session s;
        s.capturer->hold = true;
        s.capture();
        s.settle();
        OverlayWindow* left = s.window(1);
        OverlayWindow* right = s.window(2);
        // The pointer on the right screen, whose image has not landed: focus stays on the
        // frozen left one.
        s.moveTo(onRight, s.view(1));
        QCOMPARE(s.platform.windowFocusGrab->takes, QList<quint32>{left->windowNumber()});
        QCOMPARE(s.presenter().focusedWindow(), left);
        // The displays land: focus goes to the frozen overlay under the pointer.
        s.capturer->land({1, 2});
        QTRY_COMPARE(s.presenter().focusedWindow(), right);
        s.moveTo(onLeft, s.view(2));
        QCOMPARE(s.presenter().focusedWindow(), left);
        QCOMPARE(s.platform.windowFocusGrab->takes,
                 (QList<quint32>{left->windowNumber(), right->windowNumber(), left->windowNumber()}));
        // Ending the session gives the grabs back.
        s.view(1)->handOffForTesting().report(RegionScreenshotReport::cancelled());
        QVERIFY(!s.platform.windowFocusGrab->holder());
        QCOMPARE(s.platform.windowFocusGrab->releases, 1);
    }

    // The keyboard comes late (another program held it): the editor opened meanwhile keeps
    // the focus, so that its tool letters and Escape reach its canvas.
    void lateGrantLeavesTheCanvasFocused() {
        Session s;
        s.capturer->hold = true;
        s.platform.windowFocusGrab->script = {WindowFocusGrab::Result::alreadyGrabbed};
        s.capture();
        QTRY_VERIFY(s.view(1));
        ScreenshotOverlayView* view = s.view(1);
        QVERIFY(view);
        QVERIFY(!s.presenter().focusedWindow());
        view->completion().commitSelection(QRectF(100, 100, 200, 150));
        AnnotationCanvasView* canvas = view->completion().canvas();
        QVERIFY(canvas);
        QCOMPARE(view->focusWidget(), canvas);
        s.platform.scheduler->advance(0.2);
        QCOMPARE(s.presenter().focusedWindow(), s.window(1));
        QCOMPARE(view->focusWidget(), canvas);
    }

    void grabsFailing_data() {
        QTest::addColumn<QList<WindowFocusGrab::Result>>("script");
        QTest::addColumn<double>("wait");
        QTest::addColumn<bool>("cancelled");
        using R = WindowFocusGrab::Result;
        QTest::newRow("refused") << QList<R>{R::failed} << 0.0 << true;
        QTest::newRow("another program's menu never closes")
            << QList<R>(100, R::alreadyGrabbed) << 3.2 << true;
        QTest::newRow("the menu closes")
            << QList<R>{R::alreadyGrabbed, R::alreadyGrabbed, R::alreadyGrabbed} << 0.2 << false;
    }
    void grabsFailing() {
        QFETCH(QList<WindowFocusGrab::Result>, script);
        QFETCH(double, wait);
        QFETCH(bool, cancelled);
        Session s;
        // The other displays stay out, so every try below is the frozen overlay's own.
        s.capturer->hold = true;
        s.platform.windowFocusGrab->script = script;
        s.capture();
        // The first try is made as the frozen overlay shows.
        QCOMPARE(s.platform.windowFocusGrab->takes.size(), 1);
        s.platform.scheduler->advance(wait);
        if (!cancelled) {
            QCOMPARE(s.presenter().focusedWindow(), s.window(1));
            QCOMPARE(s.platform.windowFocusGrab->takes.size(), 4);
            QCOMPARE(s.platform.systemSound->beeps, 0);
            QVERIFY(s.outcomes.isEmpty());
            return;
        }
        QCOMPARE(s.platform.systemSound->beeps, 1);
        QCOMPARE(s.outcomes.size(), 1);
        QVERIFY(!s.outcomes.first().result.isFinished());
        QVERIFY(!s.outcomes.first().rect);
        QVERIFY(s.outcomes.first().idleWhenCalled);
        QCOMPARE(ScreenshotToast::text(), L(QStringLiteral("screenshot.focus.failed")));
        // The toast stays 1.6 seconds, then fades.
        s.platform.scheduler->advance(1.5);
        QVERIFY(ScreenshotToast::panel());
        s.platform.scheduler->advance(0.5);
        s.settle();
        QTRY_VERIFY(!ScreenshotToast::panel());
    }

    void freezeLanding_data() {
        QTest::addColumn<bool>("earlyWon");
        QTest::addColumn<QList<quint32>>("landed");
        QTest::addColumn<QList<quint32>>("kept");
        QTest::newRow("every display") << true << QList<quint32>{1, 2} << QList<quint32>{1, 2};
        QTest::newRow("a display dropped") << false << QList<quint32>{1} << QList<quint32>{1};
        QTest::newRow("early freeze kept") << true << QList<quint32>{2} << QList<quint32>{1, 2};
        QTest::newRow("only the early freeze") << true << QList<quint32>{} << QList<quint32>{1};
        QTest::newRow("nothing froze") << false << QList<quint32>{} << QList<quint32>{};
    }
    void freezeLanding() {
        QFETCH(bool, earlyWon);
        QFETCH(QList<quint32>, landed);
        QFETCH(QList<quint32>, kept);
        Session s;
        s.capturer->hold = true;
        if (!earlyWon) {
            s.platform.captureDisplays->failFirstGrab(1);
            s.platform.captureDisplays->failSecondGrab(1);
        }
        s.capture();
        QTRY_COMPARE(s.capturer->heldCount(), 1);
        s.settle();
        s.capturer->land(landed);
        if (kept.isEmpty()) {
            QTRY_COMPARE(s.outcomes.size(), 1);
            QVERIFY(!s.outcomes.first().result.isFinished());
            QVERIFY(s.outcomes.first().idleWhenCalled);
            QCOMPARE(s.platform.systemSound->beeps, 1);
            QCOMPARE(ScreenshotToast::text(), L(QStringLiteral("screenshot.freeze.failed")));
            QVERIFY(s.presenter().windows().isEmpty());
            return;
        }
        QTRY_COMPARE(s.presenter().windows().size(), kept.size());
        QList<quint32> ids = s.presenter().overlaysByDisplay().keys();
        std::sort(ids.begin(), ids.end());
        QCOMPARE(ids, kept);
        for (OverlayWindow* window : s.presenter().windows())
            QVERIFY(window->isVisible());
        QVERIFY(s.outcomes.isEmpty());
        QCOMPARE(s.platform.systemSound->beeps, 0);
        QVERIFY(s.presenter().focusedWindow());
    }

    // A session none of whose displays freezes ends by itself with a beep and a toast, and
    // the next one starts: the grab never comes back, or comes back with displays that no
    // overlay shows.
    void aSessionThatNeverFreezesEndsItself_data() {
        QTest::addColumn<bool>("oneDisplayForBoth");
        QTest::addColumn<bool>("comesBack");
        QTest::newRow("the grab never comes back") << false << false;
        QTest::newRow("the grab comes back with another display") << false << true;
        QTest::newRow("one display where the screens are two") << true << true;
        QTest::newRow("one display where the screens are two, never back") << true << false;
    }
    void aSessionThatNeverFreezesEndsItself() {
        QFETCH(bool, oneDisplayForBoth);
        QFETCH(bool, comesBack);
        Session s(true, "Right", oneDisplayForBoth);
        s.capturer->hold = true;
        // The early freeze of the pointer's display misses.
        s.platform.captureDisplays->failFirstGrab(1);
        s.platform.captureDisplays->failSecondGrab(1);
        s.capture();
        QTRY_COMPARE(s.capturer->heldCount(), 1);
        s.settle();
        QVERIFY(s.presenter().isRunning());
        if (comesBack) {
            if (oneDisplayForBoth)
                s.capturer->land({1});
            else
                s.capturer->landStranger();
        } else {
            s.platform.scheduler->advance(RegionScreenshotFreezer::landingDeadlineSeconds - 0.5);
            s.settle();
            QVERIFY(s.outcomes.isEmpty());
            QVERIFY(s.presenter().isRunning());
            s.platform.scheduler->advance(1);
        }
        QTRY_COMPARE(s.outcomes.size(), 1);
        QVERIFY(!s.outcomes.first().result.isFinished());
        QVERIFY(s.outcomes.first().idleWhenCalled);
        QCOMPARE(s.platform.systemSound->beeps, 1);
        QCOMPARE(ScreenshotToast::text(), L(QStringLiteral("screenshot.freeze.failed")));
        QVERIFY(!s.presenter().isRunning());
        // A late landing of the ended session changes nothing.
        if (!comesBack)
            s.capturer->land({1, 2});
        s.settle();
        QCOMPARE(s.outcomes.size(), 1);

        // The next session puts its overlays up and takes its report.
        const int generation = s.presenter().sessionGeneration();
        s.capture();
        QTRY_COMPARE(s.presenter().sessionGeneration(), generation + 1);
        QVERIFY(s.presenter().isRunning());
        QTRY_COMPARE(s.capturer->heldCount(), 1);
    }

    void ctrlSwitchesElementModeOnTheOverlayUnderThePointer() {
        Session s;
        s.capture();
        QTRY_VERIFY(s.view(2) && s.view(2)->hasFrozenBitmap());
        QTRY_VERIFY(s.view(1));
        ScreenshotOverlayView* left = s.view(1);
        ScreenshotOverlayView* right = s.view(2);
        left->elements().setElementModeArmed(false);
        right->elements().setElementModeArmed(false);
        s.moveTo(onLeft, left);
        // Moves without Ctrl arm element mode everywhere.
        QVERIFY(left->elements().elementModeArmed() && right->elements().elementModeArmed());
        s.control(true, left);
        QVERIFY(left->elements().elementModeActive());
        QVERIFY(!right->elements().elementModeActive());
        s.control(false, left);
        QVERIFY(!left->elements().elementModeActive());

        // An overlay whose drag has begun is left alone.
        left->selectionForTesting().beginDrag(QPointF(10, 10), false, false);
        s.control(true, left);
        QVERIFY(!left->elements().elementModeActive());
        s.control(false, left);
        left->selectionForTesting().clear();

        // Ctrl held while moving onto the other screen switches it there.
        s.control(true, left);
        s.moveTo(onRight, left);
        QVERIFY(right->elements().elementModeActive());
        QCOMPARE(s.presenter().focusedWindow(), s.window(2));
    }

    void beganAnnotationKeepsOnlyThatOverlay() {
        Session s;
        s.capture();
        QTRY_VERIFY(s.view(2) && s.view(2)->hasFrozenBitmap());
        QPointer<OverlayWindow> left = s.window(1);
        QPointer<OverlayWindow> right = s.window(2);
        ScreenshotOverlayView* rightView = s.view(2);
        emit rightView->annotationBegan();
        QCOMPARE(s.presenter().windows(), QList<OverlayWindow*>{right.data()});
        QVERIFY(!left->isVisible());
        QCOMPARE(s.presenter().focusedWindow(), right.data());
        // Pointer routing has stopped: Ctrl on the closed screen's window changes nothing
        // on the other.
        s.platform.captureDisplays->setPointer(onRight);
        s.control(true, left);
        QVERIFY(!rightView->elements().elementModeActive());
        s.settle();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!left);
        rightView->handOffForTesting().report(RegionScreenshotReport::Finished{
            AnnotationResult::finished(QImage(3, 2, QImage::Format_ARGB32_Premultiplied),
                                       AnnotationAction::pin),
            QRectF(900, 200, 10, 10)});
        QCOMPARE(s.outcomes.size(), 1);
        QVERIFY(s.outcomes.first().result.isFinished());
        QVERIFY(!s.presenter().isRunning());
    }

    void earlyWindowGrabWinsOverThePreGrab() {
        Session s;
        const qint64 other = QCoreApplication::applicationPid() + 1;
        // The topmost window under the pointer (in both grabs) and a floating panel.
        s.platform.windowServer->setWindowList(
            {entry(50, WindowLevels::normal, other, QRectF(100, 200, 300, 200)),
             entry(60, WindowLevels::floating, other, QRectF(500, 100, 80, 80))});
        s.platform.windowServer->setWindowImage(50, solid(Qt::yellow));
        s.platform.windowServer->setWindowImage(60, solid(Qt::cyan, QSize(80, 80)));
        // What the screen shows now is our overlay, never a window's image.
        s.platform.windowServer->setClientWindowImage(61, solid(Qt::black));
        s.capture();
        QTRY_VERIFY(s.view(1));
        ScreenshotOverlayView* left = s.view(1);
        QTRY_VERIFY(left->windowList().preCapturedWindowImages().contains(50) &&
                    left->windowList().preCapturedWindowImages().contains(60));
        QCOMPARE(left->windowList().preCapturedWindowImages().value(50).pixelColor(0, 0), QColor(Qt::yellow));

        // The pre-grab fills only what is missing; its trims replace.
        const QImage early = left->windowList().preCapturedWindowImages().value(50);
        PreCapturedWindows late;
        late.images = {{50, solid(Qt::magenta)}, {70, solid(Qt::gray)}};
        late.trims = {{70, TrimmedWindowImage{solid(Qt::gray, QSize(10, 10)), QRect(1, 1, 10, 10)}}};
        s.presenter().applyPreCaptured(late);
        QCOMPARE(left->windowList().preCapturedWindowImages().value(50), early);
        QVERIFY(left->windowList().preCapturedWindowImages().contains(70));
        QCOMPARE(left->windowList().preCapturedTrims().value(70).box, QRect(1, 1, 10, 10));
    }

    void windowImagesOnDemandComeOnlyFromTheWindowsOwnPixmap() {
        Session s;
        s.platform.windowServer->setWindowImage(80, solid(Qt::yellow));
        s.platform.windowServer->setClientWindowImage(81, solid(Qt::black));
        s.capture();
        QTRY_VERIFY(s.view(1));
        ScreenshotOverlayView* left = s.view(1);
        QVERIFY(left->handOffForTesting().captureWindowImage);
        std::optional<QImage> own, shown;
        left->handOffForTesting().captureWindowImage(80, [&own](QImage image) { own = image; });
        left->handOffForTesting().captureWindowImage(81, [&shown](QImage image) { shown = image; });
        QTRY_VERIFY(own && shown);
        QCOMPARE(own->pixelColor(0, 0), QColor(Qt::yellow));
        QVERIFY(shown->isNull());
    }

    void oddInputsFailNothing_data() {
        QTest::addColumn<QList<WindowListEntry>>("list");
        QTest::addColumn<bool>("rightHasID");
        const qint64 other = 99999;
        QTest::newRow("ill-typed entries") << QList<WindowListEntry>{
            entry(std::nullopt, 0, other, QRectF(0, 0, 100, 100)),
            entry(-5, 0, other, QRectF(0, 0, 100, 100)),
            entry(qint64(1) << 40, 0, other, QRectF(0, 0, 100, 100)),
            entry(3, std::nullopt, other, QRectF(0, 0, 100, 100)),
            entry(4, 0, std::nullopt, QRectF(0, 0, 100, 100)),
            entry(5, 0, other, std::nullopt),
            entry(6, 0, other, QRectF(0, 0, qQNaN(), 100), qQNaN()),
            entry(7, WindowLevels::floating, other, QRectF(0, 0, -50, -50)),
            entry(8, WindowLevels::popUpMenu, std::nullopt, QRectF(0, 0, 10, 10)),
        } << true;
        QTest::newRow("a screen without a display id") << QList<WindowListEntry>{} << false;
    }
    void oddInputsFailNothing() {
        QFETCH(QList<WindowListEntry>, list);
        QFETCH(bool, rightHasID);
        Session s(rightHasID);
        s.platform.windowServer->setWindowList(list);
        // A stored last region and loupe zoom that are none.
        s.platform.preferences->setString(QStringLiteral("screenshot.lastRegionGlobal"),
                                          QStringLiteral("{{nan, 1}, {2"));
        s.platform.preferences->setDouble(QStringLiteral("screenshot.loupeZoom"), qQNaN());
        s.capture();
        // A toast left on screen is hidden first, so the overlays may come a turn later.
        QTRY_COMPARE(s.presenter().windows().size(), 2);
        QTRY_VERIFY(s.presenter().focusedWindow());
        QCOMPARE(s.presenter().focusedWindow(), s.window(1));
        QCOMPARE(s.presenter().overlaysByDisplay().size(), rightHasID ? 2 : 1);
        s.moveTo(onRight, s.view(1));
        s.control(true, s.view(1));
        s.control(false, s.view(1));
        s.view(1)->handOffForTesting().report(RegionScreenshotReport::cancelled());
        QCOMPARE(s.outcomes.size(), 1);
        QVERIFY(s.presenter().windows().isEmpty());
    }

    void anOpenMenuFreezesEverythingFirstAndTakesFocusAtOnce() {
        Session s;
        const qint64 other = QCoreApplication::applicationPid() + 1;
        s.platform.windowServer->setWindowList(
            {entry(90, WindowLevels::popUpMenu, other, QRectF(220, 250, 120, 160)),
             entry(50, WindowLevels::normal, other, QRectF(100, 200, 300, 200))});
        s.platform.windowServer->setWindowImage(90, solid(Qt::white, QSize(120, 160)));
        s.platform.windowServer->setWindowImage(50, solid(Qt::yellow));
        CaptureProcessVisibility::setEnabled(false);
        s.capture();
        QCOMPARE(s.presenter().windows().size(), 2);
        QVERIFY(s.view(1)->hasFrozenBitmap() && s.view(2)->hasFrozenBitmap());
        QVERIFY(s.view(2)->windowList().preCapturedWindowImages().contains(90));
        QVERIFY(s.view(2)->windowList().preCapturedWindowImages().contains(50));
        QCOMPARE(s.presenter().focusedWindow(), s.window(1));
        QCOMPARE(s.window(1)->sharingType(), WindowSharingType::none);
    }

    void withoutScreenAccessTheGuidanceShowsAndNothingElse() {
        Session s;
        s.platform.privacyAccess->screen = false;
        s.platform.modalAlert->answers = {0};
        s.capture();
        QVERIFY(!s.presenter().isRunning());
        QCOMPARE(s.outcomes.size(), 1);
        QVERIFY(!s.outcomes.first().result.isFinished());
        QCOMPARE(s.platform.modalAlert->shown.size(), 1);
        const AlertContent& alert = s.platform.modalAlert->shown.first();
        QCOMPARE(alert.message, L(QStringLiteral("screenshot.permission.title")));
        QVERIFY(alert.informativeText.contains(QStringLiteral("X11")));
        QCOMPARE(alert.buttons.size(), 2);
        QCOMPARE(s.platform.privacyAccess->openedPanes,
                 QStringList{QString::fromLatin1(ScreenRecordingPermission::permissionName)});
    }

    void fullScreenCaptureOfThePointersDisplay() {
        Session s;
        s.platform.captureDisplays->setPointer(onRight);
        s.capture();
        s.controller->captureFullScreen();
        QTRY_COMPARE(s.outcomes.size(), 1);
        QVERIFY(s.outcomes.first().result.isFinished());
        QCOMPARE(s.outcomes.first().result.action, AnnotationAction::copy);
        QCOMPARE(s.outcomes.first().rect, std::optional<QRectF>(rightFrame));
        QImage png = s.outcomes.first().result.image;
        QVERIFY(!png.isNull());
        QCOMPARE(png.size(), rightFrame.size().toSize());
        // The running session is untouched.
        QVERIFY(s.presenter().isRunning());
    }

    // A card of an earlier capture is out of every grab of the displays, the session's and a
    // full screen's: hidden before the grab, the grab after the repaint beneath it, and the
    // card back once the displays are in. A panel the setting lets show stays.
    void ourChromeIsOutOfTheGrab_data() {
        QTest::addColumn<bool>("fullScreen");
        QTest::newRow("region session") << false;
        QTest::newRow("full screen") << true;
    }
    void ourChromeIsOutOfTheGrab() {
        QFETCH(bool, fullScreen);
        Session s;
        CaptureChromePanel card(s.context->chrome);
        CaptureProcessVisibility::setEnabled(true);
        CaptureChromePanel shared(s.context->chrome);
        CaptureProcessVisibility::setEnabled(false);
        card.show();
        shared.show();
        bool cardShownDuringWait = true;
        s.platform.windowServer->onRepaintWait = [&] { cardShownDuringWait = card.isVisible(); };
        if (fullScreen) {
            s.capturer->holdScreen = true;
            s.controller->captureFullScreen();
            QTRY_VERIFY(s.capturer->screenHeld());
        } else {
            s.capturer->hold = true;
            s.capture();
            QTRY_COMPARE(s.capturer->heldCount(), 1);
        }
        QVERIFY(!cardShownDuringWait);
        QCOMPARE(s.platform.windowServer->repaintWaits(),
                 QList<double>{CaptureChromeRegistry::repaintTimeoutSeconds});
        QVERIFY(!card.isVisible());
        QVERIFY(shared.isVisible());
        if (fullScreen) {
            s.capturer->landScreen();
            QTRY_COMPARE(s.outcomes.size(), 1);
            QVERIFY(s.outcomes.first().result.isFinished());
            // No overlay mode: the display was taken whole.
            QCOMPARE(s.reports.first().startedIn, std::nullopt);
        } else {
            s.capturer->land({1, 2});
        }
        QTRY_VERIFY(card.isVisible());
        s.presenter().dismiss();
        QVERIFY(card.isVisible());
    }

    // Two grabs at once (a session begun while a full screen waits for its display): the
    // card stays away until the last of them has its displays.
    void overlappingGrabsKeepTheChromeAwayUntilBothAreIn() {
        Session s;
        CaptureChromePanel card(s.context->chrome);
        card.show();
        s.capturer->holdScreen = true;
        s.controller->captureFullScreen();
        QTRY_VERIFY(s.capturer->screenHeld());
        s.capturer->hold = true;
        s.capture();
        QTRY_COMPARE(s.capturer->heldCount(), 1);
        s.capturer->landScreen();
        QTRY_COMPARE(s.outcomes.size(), 1);
        s.settle();
        QVERIFY(!card.isVisible());
        s.capturer->land({1, 2});
        QTRY_VERIFY(card.isVisible());
        s.presenter().dismiss();
    }

    // The whole display is flattened while the pool's only thread is taken (a one-processor
    // machine, or other work on the pool): the flatten takes the work itself rather than
    // waiting for a thread that is busy for seconds.
    void fullScreenFlattenWithTheOnlyPoolThreadTaken() {
        // No toast of an earlier test on screen: hiding it would wait on the taken pool.
        if (QWidget* toast = ScreenshotToast::panel())
            toast->hide();
        Session s;
        s.capturer->holdScreen = true;
        s.controller->captureFullScreen();
        // The grab is asked for once our panels (a toast left by an earlier test) are away.
        QTRY_VERIFY(s.capturer->screenHeld());
        QThreadPool& pool = *QThreadPool::globalInstance();
        const int threads = pool.maxThreadCount();
        pool.waitForDone();
        pool.setMaxThreadCount(1);
        QSemaphore release;
        pool.start([&release] { release.tryAcquire(1, 20000); });
        s.capturer->landScreen();
        QTRY_COMPARE_WITH_TIMEOUT(s.outcomes.size(), 1, 10000);
        release.release();
        pool.waitForDone();
        pool.setMaxThreadCount(threads);
        QVERIFY(s.outcomes.first().result.isFinished());
        QCOMPARE(s.outcomes.first().rect, std::optional<QRectF>(leftFrame));
        QCOMPARE(s.outcomes.first().result.image.size(), leftFrame.size().toSize());
    }
};

int main(int argc, char** argv) {
    // Two screens side by side, the right one lower and smaller, named as the fake
    // displays name them.
    QTemporaryDir dir;
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(R"({"screens": [
        {"name": "Left", "x": 0, "y": 0, "width": 800, "height": 600, "logicalDpi": 96, "dpr": 1},
        {"name": "Right", "x": 800, "y": 0, "width": 640, "height": 480, "logicalDpi": 96, "dpr": 1}]})");
    file.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.toUtf8());
    QApplication app(argc, argv);
    TestScreenshotSession test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_screenshot_session.moc"
