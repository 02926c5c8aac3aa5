// The real program on a desktop of its own with a compositing manager (xcompmgr), the cursor
// halo and the click rings stored as on, and the camera bubble switched on without a camera:
// Ctrl+Shift+2, R and a drag arm a region over a grey window. Root grabs show the halo around
// the pointer at two places in turn and a ring where it clicks; with the dimming spotlight on
// too, the region away from the pointer's hole is darker than the window was. With the pointer
// just outside the region halo and dimming go, and come back with it. No bubble comes, and
// Escape leaves none of the program's windows on the screen.
// After a first recording with the key display on, Ctrl+Shift+2 and Escape, then Super+Shift+2,
// each with its modifiers let go before the 2, a second recording shows no typed letter, and
// Tab alone: the modifiers let go under the hot keys' grab count as let go.
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QRect region(300, 150, 700, 500);
// The pointer's two places inside the region, far enough apart for two halos, and where a
// spotlight's hole (150 points by default) would not reach.
const QPoint first(480, 300);
const QPoint second(780, 470);
const QPoint awayFromBoth(360, 600);
// Inside the hole around `second`, beyond its halo.
const QPoint inTheHole = second + QPoint(95, 0);
const QColor grey(128, 128, 128);
constexpr xcb_keysym_t superKey = 0xffeb;

// How far a pixel is from grey: the effect colour's tint.
int tint(QRgb pixel) {
    return std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)}) -
           std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
}

// The bounding box of the tinted pixels of a grab of `area`, in root coordinates.
QRect tintedBox(const QImage& image, QPoint origin) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (tint(image.pixel(x, y)) > 25)
                box = box.united(QRect(x, y, 1, 1));
    return box.translated(origin);
}

// The pixels of `b` that differ from `a` by more than a little, as a bounding box in root
// coordinates, and their count.
QRect changedBox(const QImage& a, const QImage& b, QPoint origin, int* count) {
    QRect box;
    *count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            if (std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                    std::abs(qBlue(p) - qBlue(q)) >
                40) {
                box = box.united(QRect(x, y, 1, 1));
                ++*count;
            }
        }
    return box.translated(origin);
}

QRect around(QPoint centre, int half) {
    return QRect(centre - QPoint(half, half), QSize(2 * half, 2 * half));
}

bool hasCamera() {
    return !QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty();
}

} // namespace

class TestRecordingEffectsDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;
    QProcess compositor;
    QDir folder;

    QString diagnostics() const {
        QDirIterator files(session->stateHome(), {QStringLiteral("screenshot-diagnostics.log")}, QDir::Files,
                           QDirIterator::Subdirectories);
        QString text;
        while (files.hasNext()) {
            QFile file(files.next());
            if (file.open(QIODevice::ReadOnly))
                text += QString::fromUtf8(file.readAll());
        }
        return text;
    }

    void keep(const QImage& image, const QString& name) {
        const char* tag = QTest::currentDataTag();
        QVERIFY(image.save(folder.filePath(
            QString::fromLatin1(tag ? tag : QTest::currentTestFunction()).replace(u' ', u'-') + u'-' + name +
            QStringLiteral(".png"))));
    }

    QStringList recordings() const {
        QStringList found;
        QDirIterator files(session->capturesFolder(), {QStringLiteral("Brenza Recording *.mp4")},
                           QDir::Files);
        while (files.hasNext())
            found << files.next();
        return found;
    }

    void stopDesktop() {
        session.reset();
        if (compositor.state() != QProcess::NotRunning) {
            compositor.kill();
            compositor.waitForFinished();
        }
    }

    // A hot key as a hand often lets go of it: the modifiers before the 2, while the hot key's
    // grab holds the keyboard and no raw key event tells of them.
    void hotKeyModifiersLetGoFirst(xcb_keysym_t first, xcb_keysym_t second) {
        XTestInput& input = session->input();
        input.key(first, true);
        input.key(second, true);
        input.key('2', true);
        input.key(second, false);
        input.key(first, false);
        input.key('2', false);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
    }

    // Super+Shift+2, a drag over the region and Return: a recording starts.
    void startRecording() {
        STEP(hotKeyModifiersLetGoFirst(superKey, XTestInput::shift));
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        QTest::qWait(300);
        session->input().tap(XTestInput::returnKey);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
    }
    // Super+Shift+2 again: it lands as one more movie.
    void stopRecording() {
        const qsizetype movies = recordings().size();
        session->input().chord({superKey, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(recordings().size(), movies + 1, 60000);
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
            QSKIP("xcompmgr is not installed");
        folder = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder.mkpath(QStringLiteral("recording-effects-desktop")));
        QVERIFY(folder.cd(QStringLiteral("recording-effects-desktop")));
    }
    void cleanup() { stopDesktop(); }

    void armedEffectsPreview_data() {
        QTest::addColumn<bool>("dimSpotlight");
        QTest::newRow("halo and ring") << false;
        QTest::newRow("with dim spotlight") << true;
    }
    void armedEffectsPreview() {
        QFETCH(bool, dimSpotlight);
        const bool cameraAbsent = !hasCamera();
        DesktopSession::Options options;
        options.defaults.insert(QStringLiteral("recording.effects.spotlight"), true);
        options.defaults.insert(QStringLiteral("recording.effects.ripple"), true);
        options.defaults.insert(QStringLiteral("recording.effects.dimSpotlight"), dimSpotlight);
        options.defaults.insert(QStringLiteral("recordingCameraEnabled"), cameraAbsent);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        compositor.setProcessEnvironment(session->environment());
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QTest::qWait(500);
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));

        // A plain grey window under the region: the effects tint or darken it.
        QImage backdrop(region.size() + QSize(200, 160), QImage::Format_RGB32);
        backdrop.fill(grey);
        const std::optional<QRect> shown =
            session->showImageWindow(backdrop, region.topLeft() - QPoint(100, 80));
        QVERIFY(shown && shown->contains(region));
        session->input().moveTo(QPoint(100, 760));
        QTest::qWait(300);
        const QImage before = session->grabScreen();

        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
        session->input().tap('r');
        QTest::qWait(300);
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        // The effects come in a window of their own, exactly over the region.
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(region), 10000);

        // The halo follows the pointer: around the first place, then around the second only.
        // A frame the compositor shows while the effects window maps may tint the whole grab,
        // so the halo is judged once it has settled.
        QRect halo;
        session->input().moveInSteps(region.bottomRight(), first, 6);
        QTRY_VERIFY_WITH_TIMEOUT(
            (halo = tintedBox(session->grabScreen(around(first, 90)), around(first, 90).topLeft()))
                    .isValid() &&
                (halo.center() - first).manhattanLength() <= 4 && halo.width() <= 112,
            5000);
        QVERIFY2(halo.width() >= 50 && halo.width() <= 112, qPrintable(QString::number(halo.width())));
        keep(session->grabScreen(), QStringLiteral("halo-first"));

        session->input().moveInSteps(first, second, 8);
        QTRY_VERIFY_WITH_TIMEOUT(
            (halo = tintedBox(session->grabScreen(around(second, 90)), around(second, 90).topLeft()))
                    .isValid() &&
                (halo.center() - second).manhattanLength() <= 4 && halo.width() <= 112,
            5000);
        QVERIFY2(halo.width() >= 50 && halo.width() <= 112, qPrintable(QString::number(halo.width())));
        QVERIFY(!tintedBox(session->grabScreen(around(first, 90)), {}).isValid());
        const QImage still = session->grabScreen();
        keep(still, QStringLiteral("halo-second"));

        // The dimming spotlight darkens the region but for the hole around the pointer.
        const int away = qGray(before.pixel(awayFromBoth));
        const int awayNow = qGray(still.pixel(awayFromBoth));
        const int hole = qGray(before.pixel(inTheHole));
        const int holeNow = qGray(still.pixel(inTheHole));
        QVERIFY2(std::abs(holeNow - hole) <= 6,
                 qPrintable(QStringLiteral("%1 -> %2").arg(hole).arg(holeNow)));
        if (dimSpotlight)
            QVERIFY2(awayNow < away - 40, qPrintable(QStringLiteral("%1 -> %2").arg(away).arg(awayNow)));
        else
            QVERIFY2(std::abs(awayNow - away) <= 6,
                     qPrintable(QStringLiteral("%1 -> %2").arg(away).arg(awayNow)));

        // A click in the region rings around the pointer, over the halo: what changes from the
        // still picture is a ring, larger than a dot and no larger than the ring's full size.
        const QRect ringArea = around(second, 60);
        const QImage quiet = still.copy(ringArea);
        session->input().click(second);
        QElapsedTimer clock;
        clock.start();
        QRect ring;
        int changed = 0;
        QImage ringed;
        while (clock.elapsed() < 1500) {
            const QImage now = session->grabScreen();
            const QRect box = changedBox(quiet, now.copy(ringArea), ringArea.topLeft(), &changed);
            if (changed > 30) {
                ring = box;
                ringed = now;
                break;
            }
            QTest::qWait(5);
        }
        QVERIFY2(ring.isValid(), "no ring after the click");
        keep(ringed, QStringLiteral("ring"));
        QVERIFY2((ring.center() - second).manhattanLength() <= 4 && ring.width() >= 12 && ring.width() <= 66,
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                .arg(ring.x())
                                .arg(ring.y())
                                .arg(ring.width())
                                .arg(ring.height())));
        // A ring, not a disc: its middle keeps the halo as it was.
        const QPoint middle = second - ringArea.topLeft();
        QCOMPARE(ringed.copy(ringArea).pixel(middle), quiet.pixel(middle));
        // It fades away again.
        QTRY_VERIFY_WITH_TIMEOUT(
            (changedBox(quiet, session->grabScreen(ringArea), ringArea.topLeft(), &changed), changed == 0),
            3000);

        // Just outside the region the halo and the hole go, and with them the dimming; back
        // inside they return. A halo left on would reach past the region's left edge here.
        const QPoint outside(region.left() - 12, 400);
        const QRect edgeStrip(region.left() + 6, outside.y() - 60, 60, 120);
        session->input().moveInSteps(second, outside, 8);
        QTRY_VERIFY_WITH_TIMEOUT(!tintedBox(session->grabScreen(edgeStrip), {}).isValid() &&
                                     std::abs(qGray(session->grabScreen().pixel(awayFromBoth)) - away) <= 6,
                                 5000);
        QTest::qWait(200);
        const QImage left = session->grabScreen();
        keep(left, QStringLiteral("outside"));
        QVERIFY(!tintedBox(left.copy(edgeStrip), {}).isValid());
        QVERIFY(std::abs(qGray(left.pixel(awayFromBoth)) - away) <= 6);
        session->input().moveInSteps(outside, second, 8);
        QTRY_VERIFY_WITH_TIMEOUT(
            (halo = tintedBox(session->grabScreen(around(second, 90)), around(second, 90).topLeft()))
                    .isValid() &&
                (halo.center() - second).manhattanLength() <= 4,
            5000);
        const int awayBack = qGray(session->grabScreen().pixel(awayFromBoth));
        QVERIFY2(std::abs(awayBack - awayNow) <= 6,
                 qPrintable(QStringLiteral("%1 -> %2").arg(awayNow).arg(awayBack)));

        if (cameraAbsent) {
            // The bubble asked for the cameras, wrote down that none is there and showed nothing.
            QTRY_VERIFY_WITH_TIMEOUT(
                diagnostics().contains(QStringLiteral("camera: unavailable for this session")), 10000);
            QTest::qWait(300);
            for (const QRect& window : session->programOverrideRedirectWindows())
                QVERIFY2(window == session->screenRect() || window == region || !window.intersects(region),
                         qPrintable(QStringLiteral("%1,%2 %3x%4")
                                        .arg(window.x())
                                        .arg(window.y())
                                        .arg(window.width())
                                        .arg(window.height())));
        }

        session->input().tap(XTestInput::escape);
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().isEmpty(), 5000);
        for (const DesktopSession::ManagedWindow& window : session->programWindows())
            QVERIFY2(!window.viewable, qPrintable(window.title));
        QTest::qWait(300);
        QVERIFY(session->programOverrideRedirectWindows().isEmpty());
        keep(session->grabScreen(), QStringLiteral("after-escape"));
    }

    // A program that has recorded with the key display on goes on hearing the desktop's keys.
    // Ctrl+Shift+2 and Escape, then Super+Shift+2 records again: the hot keys' modifiers were
    // let go while the program held the keyboard, and typed letters must not show as
    // combinations of them ("Ctrl+Shift+Super+S"). Without an accessibility bus nothing tells
    // whether a password field has the focus, so the letters show not at all; Tab, a named
    // key, does, and with no modifier beside it.
    void typedLettersStayUnseenAfterAHotKey() {
        DesktopSession::Options options;
        options.defaults.insert({{QStringLiteral("recording.effects.keyDisplay"), true},
                                 {QStringLiteral("recording.effects.spotlight"), false},
                                 {QStringLiteral("recording.effects.ripple"), false},
                                 {QStringLiteral("recording.effects.dimSpotlight"), false},
                                 {QStringLiteral("recordingCameraEnabled"), false},
                                 {QStringLiteral("recordingCountdown"), 0},
                                 {QStringLiteral("recordingCaptureSystemAudio"), false},
                                 {QStringLiteral("recordingCaptureMic"), false}});
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        compositor.setProcessEnvironment(session->environment());
        compositor.start(QStringLiteral("xcompmgr"), {});
        QVERIFY(compositor.waitForStarted());
        QTest::qWait(500);
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        QImage backdrop(region.size() + QSize(200, 160), QImage::Format_RGB32);
        backdrop.fill(grey);
        QVERIFY(session->showImageWindow(backdrop, region.topLeft() - QPoint(100, 80)));
        session->input().moveTo(QPoint(100, 760));
        QTest::qWait(300);

        STEP(startRecording());
        QTest::qWait(1000);
        STEP(stopRecording());
        // The toast that says it was saved, over the region's foot, goes.
        QTest::qWait(2500);

        STEP(hotKeyModifiersLetGoFirst(XTestInput::control, XTestInput::shift));
        session->input().tap(XTestInput::escape);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 0,
                                  10000);
        QTest::qWait(300);

        STEP(startRecording());
        QTest::qWait(1500);

        // Whatever changes in the region while the letters are typed is a pill.
        const QImage quiet = session->grabScreen(region);
        int changed = 0;
        QRect box;
        session->input().type(QStringLiteral("secret"));
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 2000 && !box.isValid()) {
            box = changedBox(quiet, session->grabScreen(region), region.topLeft(), &changed);
            QTest::qWait(20);
        }
        if (box.isValid())
            keep(session->grabScreen(), QStringLiteral("letters"));
        QVERIFY2(!box.isValid(), qPrintable(QStringLiteral("a pill of %1 pixels at %2,%3 %4x%5")
                                                .arg(changed)
                                                .arg(box.x())
                                                .arg(box.y())
                                                .arg(box.width())
                                                .arg(box.height())));
        // The display is on all the same: Tab shows.
        session->input().tap(XTestInput::tab);
        QTRY_VERIFY_WITH_TIMEOUT(
            (box = changedBox(quiet, session->grabScreen(region), region.topLeft(), &changed)).isValid(),
            3000);
        QTest::qWait(200);
        box = changedBox(quiet, session->grabScreen(region), region.topLeft(), &changed);
        keep(session->grabScreen(), QStringLiteral("tab"));
        // One small pill in the region, where the letters would have shown: "Tab" alone, too
        // narrow for a modifier's name beside it.
        QVERIFY2(changed > 200 && box.width() < 110 && box.height() < 60,
                 qPrintable(QStringLiteral("%1 pixels at %2,%3 %4x%5")
                                .arg(changed)
                                .arg(box.x())
                                .arg(box.y())
                                .arg(box.width())
                                .arg(box.height())));

        STEP(stopRecording());
    }
};

QTEST_GUILESS_MAIN(TestRecordingEffectsDesktop)
#include "tst_recording_effects_desktop.moc"
