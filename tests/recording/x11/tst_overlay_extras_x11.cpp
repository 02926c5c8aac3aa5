// The region session's extras as a person uses them: Ctrl+Shift+2 through the global
// hot-key registration, then keys, drags and clicks from a second X client only, with
// openbox managing a helper program whose windows show a pattern, prose beside a QR code
// under a coloured band, and a password field, readable over a private accessibility bus.
// What is checked is what the X server, the clipboard (read by xclip) and the session's
// reports show, and the overlay's own state where only it can tell.
#include "capture/screenshot/FloatingBarContainer.h"
#include "capture/screenshot/HintPanelState.h"
#include "capture/screenshot/OverlayParts.h"
#include "capture/screenshot/OverlayWindow.h"
#include "capture/screenshot/RegionScreenshotController.h"
#include "capture/screenshot/RegionScreenshotPresenter.h"
#include "editor/CaptureContextTestSupport.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/Screens.h"
#include "platform/fake/FakeCameraSource.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "recording/onscreen/RecordingCameraBubbleView.h"
#include "recording/onscreen/RecordingCameraController.h"
#include "recording/session/RecordingArmedPreviews.h"
#include "screen/ElementDetector.h"
#include "screen/SystemDisplayCapturer.h"
#include "shared/hotkeys/GlobalHotKey.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/SettingsStore.h"
#include "support/PrivateBus.h"
#include "support/PrivateXServer.h"
#include "support/ScopedOverrides.h"
#include "support/TestFonts.h"
#include "support/TestSteps.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScopeGuard>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <ZXing/BitMatrix.h>
#include <ZXing/MultiFormatWriter.h>
#include <csignal>
#include <sys/prctl.h>
// Last: Xlib's macros would clash with the names above.
#include <X11/XKBlib.h>
#undef None
#undef Bool
#undef Status
#undef KeyPress
#undef KeyRelease
#undef FocusIn
#undef FocusOut
#undef Always
#undef Unsorted

namespace {

const QColor bandColour(51, 102, 204);
// What Alt+C copies for the band's colour.
constexpr char bandHsl[] = "hsl(220, 60%, 50%)";
constexpr char qrPayload[] = "BRENZA-E2E-19-QR";
const QStringList proseLines = {
    QStringLiteral("Pack my box with five dozen liquor jugs."),
    QStringLiteral("The quick brown fox jumps over the lazy dog."),
    QStringLiteral("Sphinx of black quartz, judge my vow."),
};
constexpr char password[] = "hunter2secret";
// Where the password field lies in its window.
const QRect fieldInWindow(20, 40, 260, 32);

QImage qrImage(const std::string& payload, int moduleSize) {
    const ZXing::BitMatrix matrix =
        ZXing::MultiFormatWriter(ZXing::BarcodeFormat::QRCode).setMargin(4).encode(payload, 0, 0);
    QImage image(matrix.width() * moduleSize, matrix.height() * moduleSize, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < matrix.height(); ++y)
        for (int x = 0; x < matrix.width(); ++x)
            if (matrix.get(x, y))
                painter.fillRect(x * moduleSize, y * moduleSize, moduleSize, moduleSize, Qt::black);
    return image;
}

class PatternWindow final : public QWidget {
public:
    PatternWindow() : QWidget(nullptr, Qt::FramelessWindowHint) { setFixedSize(200, 150); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, patternImage(size())); }
};

// A band of one colour, three lines of prose in a large plain font, and a QR code below.
class ProseWindow final : public QWidget {
public:
    ProseWindow() : QWidget(nullptr, Qt::FramelessWindowHint) { setFixedSize(720, 420); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.fillRect(0, 0, width(), 40, bandColour);
        QFont font = TestFonts::named(TestFonts::helveticaMetrics());
        font.setPixelSize(30);
        painter.setFont(font);
        painter.setPen(Qt::black);
        for (int line = 0; line < proseLines.size(); ++line)
            painter.drawText(20, 90 + 50 * line, proseLines[line]);
        painter.drawImage(20, 240, qrImage(qrPayload, 4));
    }
};

int runHelper(int argc, char** argv) {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    QApplication app(argc, argv);
    PatternWindow pattern;
    pattern.move(60, 80);
    QWidget secret(nullptr, Qt::FramelessWindowHint);
    secret.setFixedSize(300, 100);
    secret.move(420, 80);
    auto* field = new QLineEdit(&secret);
    field->setEchoMode(QLineEdit::Password);
    field->setText(QString::fromLatin1(password));
    field->setGeometry(fieldInWindow);
    ProseWindow prose;
    prose.move(40, 560);
    for (QWidget* window : {static_cast<QWidget*>(&pattern), &secret, static_cast<QWidget*>(&prose)})
        window->show();
    QTimer::singleShot(500, &app, [&] {
        std::printf("ready %llu %llu %llu\n", static_cast<unsigned long long>(pattern.winId()),
                    static_cast<unsigned long long>(secret.winId()),
                    static_cast<unsigned long long>(prose.winId()));
        std::fflush(stdout);
    });
    return app.exec();
}

// Counts the X server's bells, as XKB reports them to any client that asks.
class BellCounter {
public:
    BellCounter() {
        int opcode = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
        display_ = XkbOpenDisplay(nullptr, &eventBase_, &error, &major, &minor, &opcode);
        if (display_)
            XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
    }
    ~BellCounter() {
        if (display_)
            XCloseDisplay(display_);
    }
    bool isConnected() const { return display_; }
    int count() {
        XSync(display_, 0);
        while (XPending(display_)) {
            XEvent event;
            XNextEvent(display_, &event);
            if (event.type == eventBase_ && reinterpret_cast<XkbAnyEvent*>(&event)->xkb_type == XkbBellNotify)
                ++count_;
        }
        return count_;
    }

private:
    Display* display_ = nullptr;
    int eventBase_ = 0;
    int count_ = 0;
};

struct Report {
    AnnotationResult result;
    std::optional<QRectF> rect;
};

} // namespace

class TestOverlayExtrasX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<XTestInput> input;
    std::unique_ptr<XProbe> probe;
    std::unique_ptr<BellCounter> bells;
    // The recording interface's bar and previews, for the tests that hand them to the overlays.
    std::unique_ptr<RecordingArmedPreviews> armedPreviews;
    // Made for each test over the services installed for it (its own preferences).
    std::optional<TestCaptureContext> capture;
    std::unique_ptr<RegionScreenshotController> controller;
    std::unique_ptr<GlobalHotKeys> hotKeys;
    std::unique_ptr<GlobalHotKey> hotKey;
    std::unique_ptr<ScopedPreferencesStore> defaults;
    std::unique_ptr<QProcess> helper;
    // The helper's windows, in root coordinates (one pixel per point: no scaling here).
    QRect patternRect, secretRect, proseRect;
    QList<Report> reports;
    QStringList texts;
    int audioRequests = 0;
    int presentationRequests = 0;
    QImage screenBefore;

    void settle(int ms = 150) { QTest::qWait(ms); }

    ScreenshotOverlayView* view() const {
        const QList<OverlayWindow*> windows = controller->presenter().windows();
        return windows.isEmpty() ? nullptr : qobject_cast<ScreenshotOverlayView*>(windows.first()->content());
    }

    // Ctrl+Shift+2, then waits until the overlay is frozen and holds the keyboard.
    void pressHotKey() {
        QVERIFY(!controller->presenter().isRunning());
        screenBefore =
            QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_ARGB32);
        input->chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(controller->presenter().isRunning(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(controller->presenter().focusedWindow(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(view() && view()->hasFrozenBitmap(), 5000);
        settle();
    }

    // Drags a region and waits for the editor over it.
    void selectRegion(const QRect& region) {
        input->drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        QTRY_VERIFY_WITH_TIMEOUT(
            view() && view()->selection().phase() == ScreenshotOverlayView::Phase::annotating, 5000);
        QCOMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(region));
        settle(300);
    }

    void expectOneReport() {
        QTRY_COMPARE_WITH_TIMEOUT(reports.size(), qsizetype(1), 10000);
        settle(400);
        QCOMPARE(reports.size(), qsizetype(1));
        QTRY_VERIFY(!controller->presenter().isRunning());
    }

    // The copied PNG of the region: loaded, as large as expected.
    QImage copiedPng(QSize size) {
        [&] { STEP(expectOneReport()); }();
        if (QTest::currentTestFailed())
            return {};
        const Report& report = reports.first();
        if (!report.result.isFinished() || report.result.action != AnnotationAction::copy) {
            QTest::qFail("the session did not copy", __FILE__, __LINE__);
            return {};
        }
        QImage png;
        png = report.result.image;
        png = png.convertToFormat(QImage::Format_ARGB32);
        if (png.size() != size)
            QTest::qFail(qPrintable(QStringLiteral("PNG of %1x%2").arg(png.width()).arg(png.height())),
                         __FILE__, __LINE__);
        return png;
    }

    // Each pixel of the PNG (origin at `origin` on the screen) away from its rounded
    // corners: the screen's own where one of `opaque` covers it, transparent elsewhere.
    void checkComposite(const QImage& png, QPoint origin, const QList<QRect>& opaque) {
        for (int y = 0; y < png.height(); ++y)
            for (int x = 0; x < png.width(); ++x) {
                const bool nearCorner = (x < 8 || x >= png.width() - 8) && (y < 8 || y >= png.height() - 8);
                if (nearCorner)
                    continue;
                const QPoint onScreen = origin + QPoint(x, y);
                const bool covered = std::any_of(opaque.begin(), opaque.end(),
                                                 [&](const QRect& r) { return r.contains(onScreen); });
                const QRgb pixel = png.pixel(x, y);
                const QRgb expected = covered ? screenBefore.pixel(onScreen) : 0;
                if (covered ? pixel != (expected | 0xff000000) : qAlpha(pixel) != 0)
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(pixel, 8, 16)
                                         .arg(expected, 8, 16)));
            }
    }

    // The clipboard's text as another program reads it; the test's event loop runs
    // meanwhile, as it may own the selection.
    QString clipboardText() {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-o")});
        if (!xclip.waitForStarted(5000))
            return QStringLiteral("<xclip did not start>");
        for (int waited = 0; xclip.state() != QProcess::NotRunning && waited < 10000; waited += 20)
            QTest::qWait(20);
        return QString::fromUtf8(xclip.readAllStandardOutput());
    }

    void setClipboardText(const QString& text) {
        QProcess xclip;
        xclip.start(QStringLiteral("xclip"),
                    {QStringLiteral("-selection"), QStringLiteral("clipboard"), QStringLiteral("-i")});
        QVERIFY(xclip.waitForStarted(5000));
        xclip.write(text.toUtf8());
        xclip.closeWriteChannel();
        // xclip stays behind, serving the selection until another client takes it.
        QTRY_VERIFY_WITH_TIMEOUT(xclip.state() == QProcess::NotRunning, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(clipboardText(), text, 5000);
    }

    // A point of a window outside the committed region with none of the overlay's own
    // widgets (toolbar, size badge) over it; null when there is none.
    QPoint freePointIn(const QRect& window) const {
        ScreenshotOverlayView* overlay = view();
        const QRectF region = overlay->toWidget(*overlay->selection().committedSelection());
        for (int y = window.top() + 20; y < window.bottom() - 20; y += 10)
            for (int x = window.left() + 20; x < window.right() - 20; x += 10) {
                const QPoint candidate(x, y);
                if (!region.adjusted(-12, -12, 12, 12).contains(candidate) &&
                    !overlay->childAt(overlay->mapFromGlobal(candidate)))
                    return candidate;
            }
        return {};
    }

    QRect toolbarRect() const {
        QWidget* bar = view() ? view()->toolbar().toolbarContainer() : nullptr;
        return bar && bar->isVisible() ? QRect(bar->mapToGlobal(QPoint()), bar->size()) : QRect();
    }

private slots:
    void initTestCase() {
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        input = std::make_unique<XTestInput>();
        QVERIFY(input->isConnected());
        probe = std::make_unique<XProbe>();
        QVERIFY(probe->isConnected());
        bells = std::make_unique<BellCounter>();
        QVERIFY2(bells->isConnected(), "no XKB on the server");
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QSKIP("xclip is not installed");

        helper = std::make_unique<QProcess>();
        helper->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        helper->setProcessEnvironment(environment);
        helper->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--extras-helper")});
        QVERIFY(helper->waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(helper->canReadLine() || helper->waitForReadyRead(50), 20000);
        const QList<QByteArray> ready = helper->readLine().trimmed().split(' ');
        QCOMPARE(ready.value(0), QByteArray("ready"));
        patternRect = probe->rootRect(xcb_window_t(ready.value(1).toULongLong()));
        secretRect = probe->rootRect(xcb_window_t(ready.value(2).toULongLong()));
        proseRect = probe->rootRect(xcb_window_t(ready.value(3).toULongLong()));
        QCOMPARE(patternRect.size(), QSize(200, 150));
        QCOMPARE(secretRect.size(), QSize(300, 100));
        QCOMPARE(proseRect.size(), QSize(720, 420));
        // Apart from one another.
        QVERIFY(!patternRect.adjusted(-20, -20, 20, 20).intersects(secretRect));
        QVERIFY(!patternRect.intersects(proseRect) && !secretRect.intersects(proseRect));

        const GlobalHotkeyBinding binding = GlobalHotkeyBinding::defaultScreenshot;
        hotKeys = std::make_unique<GlobalHotKeys>(Platform::hotkeyRegistrar());
        hotKey = hotKeys->create(binding.keyCode, binding.modifierMask, 1, [this] {
            if (!controller)
                return;
            controller->start(ScreenshotOverlayMode::annotate);
        });
        QVERIFY2(hotKey, "Ctrl+Shift+2 could not be registered");
    }
    void cleanupTestCase() {
        hotKey.reset();
        controller.reset();
        if (helper) {
            helper->kill();
            helper->waitForFinished(5000);
            helper.reset();
        }
        bells.reset();
        probe.reset();
        input.reset();
        windowManager.reset();
    }
    void init() {
        defaults = std::make_unique<ScopedPreferencesStore>();
        // Selections are the exact drags.
        Platform::preferencesStore().setBool(QStringLiteral("screenshotElementSnap"), false);
        capture.emplace(Platform::services());
        makeController();
        reports.clear();
        texts.clear();
        audioRequests = presentationRequests = 0;
        input->moveTo(QPoint(5, 5));
        settle();
    }
    void makeController() {
        controller = std::make_unique<RegionScreenshotController>(
            capture->context,
            std::make_unique<SystemDisplayCapturer>(Platform::captureDisplays(), Platform::windowServer()));
        controller->setReportReceiver([this](const RegionScreenshotReport::Any& report, auto) {
            if (const auto* finished = std::get_if<RegionScreenshotReport::Finished>(&report))
                reports.append({finished->result, finished->rect});
            else if (const auto* text = std::get_if<RegionScreenshotReport::TextCaptured>(&report))
                texts.append(text->text);
            else if (std::holds_alternative<RegionScreenshotReport::SwitchToAudio>(report))
                ++audioRequests;
            else if (std::holds_alternative<RegionScreenshotReport::SwitchToPresentation>(report))
                ++presentationRequests;
        });
    }

    void cleanup() {
        for (xcb_keysym_t modifier : {XTestInput::control, XTestInput::alt, XTestInput::shift})
            input->key(modifier, false);
        input->button(1, false);
        if (controller->presenter().isRunning())
            controller->presenter().dismiss();
        QTRY_VERIFY(probe->screenCoveringOverrides().isEmpty());
        input->moveTo(QPoint(5, 5));
        controller.reset();
        armedPreviews.reset();
        capture.reset();
        defaults.reset();
    }

    // Ctrl-click on a window while the region is edited puts the window over the region:
    // the copied PNG covers both, the window's pixels and the region's, transparent where
    // neither lies.
    void ctrlClickAddsAWindowOverTheRegion() {
        STEP(pressHotKey());
        // Over the pattern window's upper-left corner and the desktop beside it.
        const QRect region(patternRect.topLeft() - QPoint(40, 40), QSize(100, 100));
        STEP(selectRegion(region));
        input->key(XTestInput::control, true);
        const QPoint onWindow = freePointIn(patternRect);
        QVERIFY(!onWindow.isNull());
        input->moveInSteps(region.center(), onWindow, 8);
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().reselectHoverWindowID().has_value(), 5000);
        input->click(onWindow);
        input->key(XTestInput::control, false);
        QTRY_COMPARE_WITH_TIMEOUT(view()->composites().composition().windowLayers().size(), qsizetype(1),
                                  5000);
        const QRect united = region.united(patternRect);
        QTRY_COMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(united));
        settle(300);
        input->tap(XTestInput::returnKey);
        QImage png;
        STEP(png = copiedPng(united.size()));
        STEP(checkComposite(png, united.topLeft(), {region, patternRect}));
        // The window's own pattern, at its place.
        QCOMPARE(png.pixel(patternRect.topLeft() - united.topLeft() + QPoint(150, 100)) & 0xffffff,
                 patternPixel(150, 100) & 0xffffff);
    }

    // Two windows apart from the region: the gaps are transparent. With Ctrl held every
    // window shows its remove badge; a click on one takes that window out again.
    void windowsApartAndRemoveBadges() {
        STEP(pressHotKey());
        const QRect region(patternRect.topLeft() - QPoint(40, 40), QSize(100, 100));
        STEP(selectRegion(region));
        input->key(XTestInput::control, true);
        for (const QRect& window : {patternRect, secretRect}) {
            const qsizetype before = view()->composites().composition().windowLayers().size();
            const QPoint onWindow = freePointIn(window);
            QVERIFY(!onWindow.isNull());
            input->moveInSteps(region.center(), onWindow, 8);
            QTRY_VERIFY_WITH_TIMEOUT(view()->selection().reselectHoverWindowID().has_value(), 5000);
            input->click(onWindow);
            QTRY_COMPARE_WITH_TIMEOUT(view()->composites().composition().windowLayers().size(), before + 1,
                                      5000);
            // Back inside the region, where nothing is offered.
            input->moveInSteps(onWindow, region.center(), 8);
        }
        const QRect united = region.united(patternRect).united(secretRect);
        QTRY_COMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(united));

        // Each badge sits 12 points inside its window's upper-left corner: a dark disc
        // (its middle has the white cross) over what the window shows there.
        const auto screenPixel = [](QPoint at) {
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, at.x(), at.y(), 1, 1)
                .toImage()
                .pixel(0, 0);
        };
        for (const QRect& window : {patternRect, secretRect}) {
            const QPoint badge = window.topLeft() + QPoint(12, 12);
            QTRY_VERIFY_WITH_TIMEOUT(qGray(screenPixel(badge + QPoint(0, 6))) < 60, 5000);
            QCOMPARE(view()->composites().removeBadgeHit(view()->fromWidget(QPointF(badge))).has_value(),
                     true);
        }
        // Without Ctrl, no badge.
        input->key(XTestInput::control, false);
        QTRY_VERIFY_WITH_TIMEOUT(qGray(screenPixel(secretRect.topLeft() + QPoint(12, 18))) > 150, 5000);
        QVERIFY(!view()->composites().removeBadgeHit(
            view()->fromWidget(QPointF(secretRect.topLeft() + QPoint(12, 12)))));

        // Ctrl and a click on the pattern window's badge take it out.
        input->key(XTestInput::control, true);
        settle(300);
        input->click(patternRect.topLeft() + QPoint(12, 12));
        QTRY_COMPARE_WITH_TIMEOUT(view()->composites().composition().windowLayers().size(), qsizetype(1),
                                  5000);
        input->key(XTestInput::control, false);
        const QRect remaining = region.united(secretRect);
        QTRY_COMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(remaining));
        settle(300);
        input->tap(XTestInput::returnKey);
        QImage png;
        STEP(png = copiedPng(remaining.size()));
        STEP(checkComposite(png, remaining.topLeft(), {region, secretRect}));
        // The gap between the region and the password window is see-through.
        QCOMPARE(qAlpha(png.pixel(region.right() + 20 - remaining.left(), 50)), 0);
    }

    // Alt+C copies the colour under the loupe as hsl(...) text and ends the session.
    void altCCopiesTheColour() {
        STEP(setClipboardText(QStringLiteral("before")));
        STEP(pressHotKey());
        const QPoint onBand = proseRect.topLeft() + QPoint(300, 20);
        input->moveInSteps(QPoint(5, 5), onBand, 8);
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().loupePoint().has_value(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(view()->toWidget(*view()->selection().loupePoint()).toPoint(), onBand,
                                  5000);
        input->chord({XTestInput::alt}, 'c');
        STEP(expectOneReport());
        QCOMPARE(reports.first().result, AnnotationResult::cancelled());
        QCOMPARE(clipboardText(), QString::fromLatin1(bandHsl));
    }

    // The toolbar sits 10 points below the region, above it when there is no room below,
    // inside it when the region fills the screen; dragged, it stays where dropped.
    void toolbarPlacement_data() {
        QTest::addColumn<QRect>("region");
        QTest::addColumn<QString>("placement");
        QTest::newRow("below") << QRect(490, 300, 300, 200) << "below";
        QTest::newRow("above near the bottom") << QRect(490, 900, 300, 100) << "above";
        QTest::newRow("inside the whole screen") << QRect() << "inside";
    }
    void toolbarPlacement() {
        QFETCH(QRect, region);
        QFETCH(QString, placement);
        STEP(pressHotKey());
        if (region.isNull()) {
            // F proposes the display, Return takes it.
            input->moveTo(QPoint(1000, 300));
            input->tap('f');
            QTRY_VERIFY_WITH_TIMEOUT(view()->selection().keyboardCandidate().has_value(), 5000);
            input->tap(XTestInput::returnKey);
            QTRY_VERIFY_WITH_TIMEOUT(view()->selection().phase() == ScreenshotOverlayView::Phase::annotating,
                                     5000);
            region = QRect(QPoint(), QGuiApplication::primaryScreen()->geometry().size());
            QCOMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(region));
        } else {
            STEP(selectRegion(region));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!toolbarRect().isEmpty(), 5000);
        const QRect bar = toolbarRect();
        QVERIFY(bar.width() >= OverlayToolbarPlacement::annotationToolbarMinWidth);
        QVERIFY2(qAbs(QRectF(bar).center().x() - QRectF(region).center().x()) <= 1,
                 qPrintable(QString::number(bar.x())));
        if (placement == "below") {
            QCOMPARE(bar.top(), region.bottom() + 1 + 10);
        } else if (placement == "above") {
            QCOMPARE(bar.bottom() + 1, region.top() - 10);
        } else {
            QVERIFY(region.contains(bar));
            QCOMPARE(bar.bottom() + 1, region.bottom() + 1 - 16);
        }

        // Dragged from its edge, past the controls, it moves with the pointer and stays.
        auto* container = static_cast<FloatingBarContainer*>(view()->toolbar().toolbarContainer());
        QWidget* content = container->content();
        const QPoint grip = content->mapToGlobal(QPoint(2, content->height() / 2));
        const QPoint by(-250, placement == "below" ? 150 : -300);
        // The bar follows the pointer by the whole way from the press.
        const QPoint recognised(5, 0);
        input->moveTo(grip);
        input->button(1, true);
        settle(100);
        input->moveTo(grip + recognised);
        settle(200);
        for (int step = 1; step <= 8; ++step) {
            input->moveTo(grip + recognised + (by - recognised) * step / 8);
            settle(50);
        }
        input->button(1, false);
        QTRY_COMPARE_WITH_TIMEOUT(toolbarRect(), bar.translated(by), 5000);
        input->moveInSteps(grip + by, QPoint(5, 5), 6);
        settle(600);
        QCOMPARE(toolbarRect(), bar.translated(by));
        QCOMPARE(view()->selection().phase(), ScreenshotOverlayView::Phase::annotating);
    }

    // The mode letters switch the mode and the hint panel's chip follows; A and P hand
    // the session to audio recording and presentation.
    void modeLetters() {
        STEP(pressHotKey());
        using M = ScreenshotOverlayMode;
        QTRY_VERIFY_WITH_TIMEOUT(view()->hints().hintState().has_value(), 5000);
        QCOMPARE(view()->hints().hintState()->kind, HintPanelState::Case::idle);
        const QList<std::pair<char, M>> letters = {{'r', M::record},
                                                   {'l', M::scrollCapture},
                                                   {'t', M::translate},
                                                   {'e', M::captureText},
                                                   {'s', M::annotate}};
        for (const auto& [letter, mode] : letters) {
            input->tap(xcb_keysym_t(letter));
            QTRY_COMPARE_WITH_TIMEOUT(view()->mode(), mode, 5000);
            QTRY_COMPARE_WITH_TIMEOUT(view()->hints().hintState(), std::optional(HintPanelState::idle(mode)),
                                      5000);
        }
        input->tap('a');
        QTRY_COMPARE_WITH_TIMEOUT(audioRequests, 1, 5000);
        QTRY_VERIFY(!controller->presenter().isRunning());
        STEP(pressHotKey());
        input->tap('p');
        QTRY_COMPARE_WITH_TIMEOUT(presentationRequests, 1, 5000);
        QTRY_VERIFY(!controller->presenter().isRunning());
        settle(300);
        QCOMPARE(audioRequests, 1);
        QVERIFY(reports.isEmpty());
    }

    // Ctrl+R arms exactly the region, with square corners; Ctrl+R again edits it with
    // corners of 8 points, and the copy shows them.
    void ctrlRArmsAndBack() {
        STEP(pressHotKey());
        const QRect region(800, 400, 200, 160);
        STEP(selectRegion(region));
        input->chord({XTestInput::control}, 'r');
        QTRY_COMPARE_WITH_TIMEOUT(view()->mode(), ScreenshotOverlayMode::record, 5000);
        QCOMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(region));
        QCOMPARE(view()->selection().regionCornerRadius(), 0.0);
        QTRY_COMPARE_WITH_TIMEOUT(view()->hints().hintState(),
                                  std::optional(HintPanelState::plain(HintPanelState::Case::recordArmed)),
                                  5000);
        settle(300);
        input->chord({XTestInput::control}, 'r');
        QTRY_COMPARE_WITH_TIMEOUT(view()->mode(), ScreenshotOverlayMode::annotate, 5000);
        QCOMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(region));
        QCOMPARE(view()->selection().regionCornerRadius(), 8.0);
        QTRY_VERIFY_WITH_TIMEOUT(view()->completion().editor() && !toolbarRect().isEmpty(), 5000);
        settle(300);
        input->tap(XTestInput::returnKey);
        QImage png;
        STEP(png = copiedPng(region.size()));
        QCOMPARE(qAlpha(png.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(png.pixel(1, 1)), 0);
        QCOMPARE(qAlpha(png.pixel(100, 80)), 255);
        QCOMPARE(png.pixel(100, 80), screenBefore.pixel(region.topLeft() + QPoint(100, 80)));
    }

    // Ctrl+/ hides the hint panel and shows it again; the choice is stored.
    void ctrlSlashTogglesHints() {
        STEP(pressHotKey());
        QTRY_VERIFY_WITH_TIMEOUT(view()->hints().hintCorner().has_value(), 5000);
        input->chord({XTestInput::control}, '/');
        QTRY_VERIFY_WITH_TIMEOUT(!view()->hints().hintCorner().has_value(), 5000);
        QVERIFY(HintPanelState::isHidden(Platform::preferencesStore()));
        input->chord({XTestInput::control}, '/');
        QTRY_VERIFY_WITH_TIMEOUT(view()->hints().hintCorner().has_value(), 5000);
        QVERIFY(!HintPanelState::isHidden(Platform::preferencesStore()));
    }

    // During a drag an arrow key moves the drag's point, and the pointer with it, by one
    // pixel; the region ends where the pointer was put.
    void arrowsNudgeTheDrag() {
        STEP(pressHotKey());
        const QPoint from(800, 400), to(1000, 560);
        input->moveTo(from);
        input->button(1, true);
        input->moveInSteps(from, to, 12);
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().current() &&
                                     view()->toWidget(*view()->selection().current()).toPoint() == to,
                                 5000);
        input->tap(XTestInput::right);
        QTRY_COMPARE_WITH_TIMEOUT(probe->pointer(), to + QPoint(1, 0), 5000);
        QCOMPARE(view()->toWidget(*view()->selection().current()), QPointF(to + QPoint(1, 0)));
        input->tap(XTestInput::down);
        QTRY_COMPARE_WITH_TIMEOUT(probe->pointer(), to + QPoint(1, 1), 5000);
        QCOMPARE(view()->toWidget(*view()->selection().current()), QPointF(to + QPoint(1, 1)));
        settle(200);
        input->button(1, false);
        QTRY_VERIFY_WITH_TIMEOUT(view()->selection().phase() == ScreenshotOverlayView::Phase::annotating,
                                 5000);
        QCOMPARE(view()->toWidget(*view()->selection().committedSelection()), QRectF(from, QSizeF(201, 161)));
    }

    // Text mode over the prose and the QR code: the clipboard gets the prose, then the
    // code's payload as the last line; the text report says the same, once.
    void captureTextWithQRCode() {
        STEP(setClipboardText(QStringLiteral("before")));
        STEP(pressHotKey());
        input->tap('e');
        QTRY_COMPARE_WITH_TIMEOUT(view()->mode(), ScreenshotOverlayMode::captureText, 5000);
        const QRect region = proseRect.adjusted(5, 45, -5, -5);
        input->drag(region.topLeft(), region.bottomRight());
        // Recognition under the sanitizers on a loaded machine has taken 80 s.
        QTRY_COMPARE_WITH_TIMEOUT(texts.size(), qsizetype(1), 180000);
        QTRY_VERIFY(!controller->presenter().isRunning());
        const QString copied = clipboardText();
        QCOMPARE(texts.first(), copied);
        const QStringList lines = copied.split(u'\n');
        QCOMPARE(lines.last(), QString::fromLatin1(qrPayload));
        for (const QString& line : proseLines)
            QVERIFY2(lines.contains(line), qPrintable(copied));
        settle(500);
        QCOMPARE(texts.size(), qsizetype(1));
        QVERIFY(reports.isEmpty());
    }

    // Ctrl over the password field chooses it; C then rings the bell and leaves the
    // clipboard as it was: a password field's text is never read.
    void passwordFieldIsNotCopied() {
        STEP(setClipboardText(QStringLiteral("kept")));
        STEP(pressHotKey());
        const QPoint onField = secretRect.topLeft() + fieldInWindow.center();
        input->moveInSteps(QPoint(5, 5), onField, 8);
        settle(300);
        input->key(XTestInput::control, true);
        QTRY_VERIFY_WITH_TIMEOUT(view()->elements().elementModeActive(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(view()->elements().chosenElementRect().has_value() &&
                                      view()->toWidget(*view()->elements().chosenElementRect()) ==
                                          QRectF(fieldInWindow.translated(secretRect.topLeft())),
                                  true, 20000);
        const auto& element = view()->elements().elementChain()[view()->elements().elementIndex()];
        QCOMPARE(ElementDetector::role(Platform::accessibilityTree(), element.ref),
                 std::optional<QString>(QStringLiteral("password text")));
        const int rung = bells->count();
        input->tap('c');
        QTRY_COMPARE_WITH_TIMEOUT(bells->count(), rung + 1, 5000);
        input->key(XTestInput::control, false);
        settle(300);
        QVERIFY(controller->presenter().isRunning());
        QCOMPARE(clipboardText(), QStringLiteral("kept"));
        input->tap(XTestInput::escape);
        STEP(expectOneReport());
        QCOMPARE(reports.first().result, AnnotationResult::cancelled());
        QCOMPARE(clipboardText(), QStringLiteral("kept"));
        QCOMPARE(bells->count(), rung + 1);
    }

    // With the camera switched on, an armed region shows the camera bubble over the overlay:
    // the camera's frames fill it, a drag near the region's middle snaps there, a wheel notch
    // grows it (kept in the settings), a right click opens its menu, and the paused look
    // dims the picture.
    void cameraBubbleOverAnArmedRegion() {
        ScopedBackend<CameraSource, FakeCameraSource> camera;
        ScopedBackend<CaptureDevices, FakeCaptureDevices> devices;
        devices->setCameras({{QStringLiteral("usb-Cam"), QStringLiteral("Webcam")}});
        // The bar and previews as the program's composition root hands them to the overlays.
        armedPreviews = std::make_unique<RecordingArmedPreviews>(
            RecordingArmedPreviews::Services::over(Platform::services()));
        capture->context.armedRecording = armedPreviews.get();
        makeController();
        const auto endPreview = qScopeGuard([this] { armedPreviews->endCameraPreview(true); });
        Platform::preferencesStore().setBool(QStringLiteral("recordingCameraEnabled"), true);
        STEP(pressHotKey());
        const QRect region(200, 150, 700, 500);
        STEP(selectRegion(region));
        input->chord({XTestInput::control}, 'r');
        QTRY_COMPARE_WITH_TIMEOUT(view()->mode(), ScreenshotOverlayMode::record, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(armedPreviews->hasCameraPreview(), 5000);
        RecordingCameraController& bubble = *armedPreviews->cameraPreview();
        QCOMPARE(bubble.panel()->level(), RecordingCameraLevels::arming);
        const auto boxOf = [&] { return Platform::screens().toQt(*bubble.bubbleFrame()).toRect(); };
        // 160 points for a 500-point side: bottom right, 16 points in.
        QCOMPARE(boxOf(), QRect(region.right() + 1 - 16 - 180, region.bottom() + 1 - 16 - 180, 180, 180));
        QTRY_VERIFY_WITH_TIMEOUT(probe->facts(xcb_window_t(bubble.panel()->winId())).viewable, 5000);

        const QColor green(40, 170, 90);
        const auto centrePixel = [&] {
            return QGuiApplication::primaryScreen()->grabWindow(0).toImage().pixelColor(boxOf().center());
        };
        const auto near = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) < 24 && std::abs(a.green() - b.green()) < 24 &&
                   std::abs(a.blue() - b.blue()) < 24;
        };
        QVERIFY(camera->deliver(
            FakeCameraSource::frame(QVideoFrameFormat::Format_BGRA8888, QSize(1280, 720), green)));
        QTRY_VERIFY_WITH_TIMEOUT(!bubble.panel()->bubble().isPlaceholderVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(near(centrePixel(), green), 5000);
        QGuiApplication::primaryScreen()
            ->grabWindow(0)
            .copy(region.adjusted(-20, -20, 20, 20))
            .save(QDir(QCoreApplication::applicationDirPath())
                      .filePath(QStringLiteral("camera-bubble-armed-x11.png")));

        // Dropped 10 points past the region's middle: snapped to it.
        const QRect before = boxOf();
        const int middleX = region.x() + 16 + (700 - 32 - 180) / 2;
        input->drag(before.center(), before.center() + QPoint(middleX - before.x() + 10, 0), 10);
        QTRY_COMPARE_WITH_TIMEOUT(boxOf().x(), middleX, 5000);
        QTRY_COMPARE(RecordingCameraPreferences(Platform::preferencesStore()).position().x(), 0.5);

        input->moveTo(boxOf().center());
        input->wheel(1);
        QTRY_COMPARE_WITH_TIMEOUT(bubble.options().size, 166.0, 5000);
        QCOMPARE(SettingsStore(Platform::preferencesStore()).load().recordingCameraSize, 166);
        QTRY_COMPARE(boxOf().size(), QSize(186, 186));

        // The menu runs its own loop: it is looked at and closed from inside it.
        bool sawMenu = false;
        QTimer::singleShot(400, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            sawMenu = menu && menu->objectName() == QStringLiteral("recordingCameraMenu") &&
                      armedPreviews->isCameraMenuOpen();
            if (menu)
                menu->close();
        });
        input->click(boxOf().center(), 3);
        QTRY_VERIFY_WITH_TIMEOUT(sawMenu, 5000);
        QTRY_VERIFY(!armedPreviews->isCameraMenuOpen());

        QVERIFY(camera->deliver(
            FakeCameraSource::frame(QVideoFrameFormat::Format_BGRA8888, QSize(1280, 720), green)));
        QTRY_VERIFY_WITH_TIMEOUT(near(centrePixel(), green), 5000);
        bubble.setPaused(true);
        QCOMPARE(bubble.panel()->bubble().contentOpacity(), 0.55);
        QTRY_VERIFY_WITH_TIMEOUT(centrePixel().green() < green.green() * 0.7, 5000);

        input->tap(XTestInput::escape);
        STEP(expectOneReport());
        QVERIFY(!armedPreviews->cameraPreview());
        QTRY_COMPARE(camera->runningCaptures(), 0);
    }
};

int main(int argc, char** argv) {
    if (argc > 1 && qstrcmp(argv[1], "--extras-helper") == 0)
        return runHelper(argc, argv);
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_overlay_extras_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    // A session bus of our own, so that the accessibility bus is ours alone.
    PrivateBus bus;
    if (bus.address().isEmpty()) {
        std::fputs("tst_overlay_extras_x11: could not start a session bus\n", stderr);
        return 1;
    }
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus.address().toUtf8());
    QApplication app(argc, argv);
    TestOverlayExtrasX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_overlay_extras_x11.moc"
