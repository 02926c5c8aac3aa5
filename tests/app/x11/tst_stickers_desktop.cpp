// The real program's stickers on a desktop of its own (Xvfb 1440x900, openbox, a private
// bus with a tray host), without and with a compositing manager, driven by XTEST alone: a
// region capture pinned with Ctrl+P becomes one sticker exactly over the captured spot,
// above other windows and out of the taskbar, showing the captured pixels wherever a drag
// takes it, also partly past the screen's edge; "=" zooms it about the pointer; hovering
// it shows its chrome 6 px above it, which follows its moves, stays a second after a
// Ctrl+wheel turn and goes at once when the pointer leaves; a right click lists its menu,
// which Escape closes; the tray's "Hide Stickers" is enabled then, hides it and shows it
// again without the keyboard, also once the focused window closes, and a click gives it
// the keyboard; Super+H hides and shows it whichever window has the keyboard, and no longer
// holds the key once the last sticker closes; Ctrl+wheel fades it, at 0 letting clicks through to the window
// below unless Ctrl is held, and keeping its keys once focused; the clipboard's text pins from the tray; the
// stored opacity is a new sticker's; Escape closes the sticker.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/ScreenText.h"
#include "support/TestSteps.h"
#include "support/XClientWindow.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

constexpr xcb_keysym_t escapeKey = 0xff1b;
constexpr xcb_keysym_t returnKey = 0xff0d;
constexpr xcb_keysym_t superKey = 0xffeb;
// The newest capture card on a 1440x900 screen, and its Edit button (the second of five
// 24-point buttons 5 apart, centred, 9 above its bottom edge).
constexpr QSize cardSize(196, 138);
constexpr QPoint newestCard(1224, 742);
constexpr QPoint cardEditButton = newestCard + QPoint((196 - (5 * 24 + 4 * 5)) / 2 + 29 + 12, 138 - 9 - 12);
const QRect spot(400, 250, 400, 300);
// Beside the spot, for what lies below a sticker dragged there: a window of one colour (its
// frame there).
const QRect beside(850, 200, 500, 400);
constexpr quint32 besideColor = 0x3050c0;
// Where a sticker over `beside` sits.
const QRect overBeside = spot.translated(500, 0);

QString describe(const QRect& rect) {
    return QStringLiteral("%1,%2 %3x%4").arg(rect.x()).arg(rect.y()).arg(rect.width()).arg(rect.height());
}

// The largest difference of any colour channel between two images of one size.
int largestDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size() || a.isNull())
        return 256;
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

// `top` painted at `opacity` over one colour, as a compositing manager blends it.
QImage blended(const QImage& top, double opacity, QRgb below) {
    QImage result = top.convertToFormat(QImage::Format_RGB32);
    const auto mix = [opacity](int upper, int lower) {
        return qRound(upper * opacity + lower * (1 - opacity));
    };
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x) {
            const QRgb p = result.pixel(x, y);
            result.setPixel(
                x, y,
                qRgb(mix(qRed(p), qRed(below)), mix(qGreen(p), qGreen(below)), mix(qBlue(p), qBlue(below))));
        }
    return result;
}

QImage filled(QSize size, QRgb color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

} // namespace

class TestStickersDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    QProcess compositor;
    bool compositing = false;
    // Where a compositing manager runs, a sticker's window holds its shadow in a margin
    // around the sticker's own frame.
    int margin = 0;
    // The pinned sticker's window and the pixels it was pinned over.
    quint32 sticker = 0;
    QImage captured;

    // The program's managed windows of the spot's size, with the sticker's frame as client.
    QList<DesktopSession::ManagedWindow> stickers() const {
        QList<DesktopSession::ManagedWindow> found;
        for (DesktopSession::ManagedWindow window : session->programWindows()) {
            window.client.adjust(margin, margin, -margin, -margin);
            if (window.viewable && window.client.size() == spot.size())
                found << window;
        }
        return found;
    }

    // The sticker's frame while its window shows; empty otherwise.
    QRect frameOf(quint32 window) const {
        for (const DesktopSession::ManagedWindow& each : session->programWindows())
            if (each.id == window && each.viewable)
                return each.client.adjusted(margin, margin, -margin, -margin);
        return {};
    }

    // The frames of the chrome groups that belong to the sticker and show now, left to right.
    QList<QRect> chromeOf(quint32 window) const {
        QList<QRect> found;
        for (const DesktopSession::ManagedWindow& each : session->programWindows())
            if (each.viewable && each.transientFor == window)
                found << each.client;
        std::sort(found.begin(), found.end(), [](const QRect& a, const QRect& b) {
            return std::pair(a.x(), a.width()) < std::pair(b.x(), b.width());
        });
        return found;
    }

    bool hideStickersEnabled() {
        const std::optional<DBusMenuEntry> menu = session->trayMenu();
        const DBusMenuEntry* item = menu ? menu->find(L("menu.hideStickers")) : nullptr;
        return item && item->enabled();
    }

    void saveScreen(const QString& name) const {
        session->grabScreen().save(
            QDir::temp().filePath(QStringLiteral("brenza-sticker-%1-%2.png").arg(name).arg(compositing)));
    }

    static void compositingRows() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }

    // The desktop with the pattern window under the spot and the program started.
    void startDesktop(bool withCompositor, const QVariantMap& defaults = {}) {
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        options.defaults.insert(defaults);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        compositing = withCompositor;
        margin = 0;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.setProcessEnvironment(session->environment());
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTest::qWait(500);
            margin = 14;
        }
        // Pixels that tell every place apart, under the spot.
        const QImage pattern = patternImage(QSize(900, 600));
        QVERIFY(session->showImageWindow(pattern, QPoint(200, 150)));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
    }

    // Ctrl+Shift+2, a drag over the spot, Ctrl+P: one sticker over the spot, with the keyboard.
    void pinSpot() {
        captured = session->grabScreen(spot).convertToFormat(QImage::Format_RGB32);
        XTestInput& input = session->input();
        input.moveTo(QPoint(40, 40));
        input.chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTest::qWait(500);
        input.drag(spot.topLeft(), spot.topLeft() + QPoint(spot.width(), spot.height()), 20);
        QTest::qWait(500);
        input.chord({XTestInput::control}, 'p');
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(1), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);
        sticker = stickers().first().id;
        QCOMPARE(frameOf(sticker), spot);
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), sticker, 5000);
    }

    // The sticker carried by a drag from its middle.
    void dragSticker(QPoint travel) {
        const QRect from = frameOf(sticker);
        session->input().drag(from.center(), from.center() + travel, 20);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker), from.translated(travel), 5000);
    }

    // The captured pixels, away from the rounded corners, where the sticker shows on screen.
    void showsCaptured(const QRect& frame) {
        const QRect visible = frame.intersected(session->screenRect());
        const QRect inner = QRect(QPoint(0, 0), visible.size()).adjusted(12, 12, -12, -12);
        const QImage shown = session->grabScreen(visible).convertToFormat(QImage::Format_RGB32);
        const QImage wanted = captured.copy(visible.translated(-frame.topLeft()));
        QCOMPARE(shown.copy(inner), wanted.copy(inner));
    }

    // The captured pixels at `opacity` over the window of one colour, away from the corners.
    void blendsOverBeside(const QRect& frame, double opacity) {
        const QRect inner = QRect(QPoint(0, 0), frame.size()).adjusted(12, 12, -12, -12);
        const QImage wanted = blended(captured, opacity, besideColor).copy(inner);
        int difference = 256;
        const bool blends = QTest::qWaitFor(
            [&] {
                const QImage shown = session->grabScreen(frame).convertToFormat(QImage::Format_RGB32);
                return (difference = largestDifference(shown.copy(inner), wanted)) <= 3;
            },
            5000);
        QVERIFY2(blends, qPrintable(QStringLiteral("off by %1").arg(difference)));
    }

    // Ctrl held over the sticker while the wheel turns `notches` towards the user.
    void fadeWithWheel(int notches) {
        XTestInput& input = session->input();
        input.moveTo(frameOf(sticker).center());
        input.key(XTestInput::control, true);
        input.wheel(-notches);
        input.key(XTestInput::control, false);
        input.sync();
    }

private slots:
    void cleanup() {
        session.reset();
        if (compositor.state() != QProcess::NotRunning) {
            compositor.kill();
            compositor.waitForFinished();
        }
    }

    void pinnedRegionCaptureSitsOverTheSpotAndEscapeClosesIt_data() { compositingRows(); }
    void pinnedRegionCaptureSitsOverTheSpotAndEscapeClosesIt() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing));
        QVERIFY(!hideStickersEnabled());
        STEP(pinSpot());
        const DesktopSession::ManagedWindow pinned = stickers().first();
        QVERIFY2(pinned.states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                 qPrintable(pinned.states.join(' ')));
        QVERIFY2(pinned.states.contains(QStringLiteral("_NET_WM_STATE_SKIP_TASKBAR")),
                 qPrintable(pinned.states.join(' ')));
        QTRY_VERIFY_WITH_TIMEOUT(hideStickersEnabled(), 5000);

        // The captured pixels, pixel for pixel.
        QTest::qWait(300);
        saveScreen(QStringLiteral("pinned"));
        STEP(showsCaptured(spot));

        // A drag carries the picture itself away from what lay beneath it.
        const QPoint travel(500, 0);
        STEP(dragSticker(travel));
        QTest::qWait(300);
        saveScreen(QStringLiteral("moved"));
        const QRect moved = spot.translated(travel);
        STEP(showsCaptured(moved));

        // "Hide Stickers" hides it, and again shows it without the keyboard; a click focuses it.
        XTestInput& input = session->input();
        input.moveTo(QPoint(40, 860));
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.hideStickers"), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(0), 5000);
        QVERIFY2(session->clickTrayMenu(L("menu.hideStickers"), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(1), 5000);
        QCOMPARE(frameOf(sticker), moved);
        QTest::qWait(300);
        QVERIFY(session->activeWindow() != sticker);
        input.click(moved.center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), sticker, 5000);

        // Escape closes it.
        input.tap(escapeKey);
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(0), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!hideStickersEnabled(), 5000);
        // Still running.
        QCOMPARE(session->program().state(), QProcess::Running);
    }

    // "=" scales by 1.1 about the pointer: the point under it stays where it is.
    void equalsZoomsAboutThePointer_data() { compositingRows(); }
    void equalsZoomsAboutThePointer() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing));
        STEP(pinSpot());
        const QPoint pointer = spot.topLeft() + QPoint(100, 50);
        session->input().moveTo(pointer);
        session->input().tap('=');
        const QRect zoomed(pointer - QPoint(110, 55), QSize(440, 330));
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker), zoomed, 5000);
        saveScreen(QStringLiteral("zoomed"));
        // The picture grew with it: what lay under the pointer is under it still.
        const QImage wanted = filled(QSize(1, 1), captured.pixel(100, 50));
        QRgb under = 0;
        const bool stays = QTest::qWaitFor(
            [&] {
                under = session->grabScreen(QRect(pointer, QSize(1, 1))).pixel(0, 0);
                return largestDifference(filled(QSize(1, 1), under), wanted) <= 3;
            },
            5000);
        saveScreen(QStringLiteral("zoomed"));
        QVERIFY2(stays, qPrintable(QString::number(under, 16)));
    }

    // A drag takes the sticker partly past the screen's edge, exactly where the pointer went.
    void dragMovesPastTheScreenEdge_data() {
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<QPoint>("travel");
        // The capture's card keeps the bottom right corner.
        QTest::newRow("past the top right") << false << QPoint(800, -330);
        QTest::newRow("past the bottom left") << false << QPoint(-520, 420);
        QTest::newRow("past the top right, with xcompmgr") << true << QPoint(800, -330);
    }
    void dragMovesPastTheScreenEdge() {
        QFETCH(bool, compositing);
        QFETCH(QPoint, travel);
        STEP(startDesktop(compositing));
        STEP(pinSpot());
        STEP(dragSticker(travel));
        const QRect dragged = spot.translated(travel);
        QVERIFY(!session->screenRect().contains(dragged));
        QTest::qWait(300);
        saveScreen(QStringLiteral("past-edge"));
        STEP(showsCaptured(dragged));
    }

    // Hovering shows the chrome row 6 px above the sticker; it follows the arrow keys' moves;
    // a transient reveal (Ctrl+wheel) lasts a second, leaving the sticker hides it at once.
    void chromeShowsAboveFollowsAndHides_data() { compositingRows(); }
    void chromeShowsAboveFollowsAndHides() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing));
        STEP(pinSpot());
        XTestInput& input = session->input();
        input.moveTo(QPoint(spot.center().x(), spot.top() + 60));
        QTRY_VERIFY_WITH_TIMEOUT(!chromeOf(sticker).isEmpty(), 5000);
        QTest::qWait(400);
        saveScreen(QStringLiteral("chrome"));
        const QList<QRect> shown = chromeOf(sticker);
        for (const QRect& group : shown)
            QVERIFY2(group.y() + group.height() == spot.top() - 6 && group.left() >= spot.left() &&
                         group.right() <= spot.right(),
                     qPrintable(describe(group)));

        // Shift+arrows move the sticker 10 px a step, also quicker than the window manager
        // places it, and the row with it.
        for (int i = 0; i < 4; ++i) {
            input.chord({XTestInput::shift}, XTestInput::right);
            input.chord({XTestInput::shift}, XTestInput::down);
        }
        const QPoint step(40, 40);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker), spot.translated(step), 5000);
        QList<QRect> followed;
        for (const QRect& group : shown)
            followed << group.translated(step);
        QTRY_COMPARE_WITH_TIMEOUT(chromeOf(sticker), followed, 5000);

        // Low on the picture the row fades out with the pointer's distance from the top edge.
        const QRect moved = spot.translated(step);
        input.moveTo(QPoint(moved.center().x(), moved.bottom() - 20));
        QTRY_VERIFY_WITH_TIMEOUT(chromeOf(sticker).isEmpty(), 5000);

        // Ctrl+wheel shows it for a second after the turn while the pointer rests.
        QElapsedTimer sinceTurning;
        sinceTurning.start();
        input.key(XTestInput::control, true);
        input.wheel(1);
        input.key(XTestInput::control, false);
        input.sync();
        QTRY_COMPARE_WITH_TIMEOUT(chromeOf(sticker), followed, 5000);
        QTest::qWait(std::max<qint64>(0, 500 - sinceTurning.elapsed()));
        QCOMPARE(chromeOf(sticker), followed);
        QTRY_VERIFY_WITH_TIMEOUT(chromeOf(sticker).isEmpty(), 10000);
        QVERIFY2(sinceTurning.elapsed() >= 1000, qPrintable(QString::number(sinceTurning.elapsed())));

        // Shown again by hovering its top edge, it goes at once when the pointer leaves.
        input.moveTo(QPoint(moved.center().x(), moved.top() + 8));
        QTRY_COMPARE_WITH_TIMEOUT(chromeOf(sticker), followed, 5000);
        input.moveTo(QPoint(40, 860));
        QTRY_VERIFY_WITH_TIMEOUT(chromeOf(sticker).isEmpty(), 5000);
        QCOMPARE(frameOf(sticker), moved);
    }

    // A right click opens the sticker's menu at the pointer, with its entries; Escape closes
    // it unused, and its "Zoom In" zooms.
    void rightClickListsTheMenu_data() { compositingRows(); }
    void rightClickListsTheMenu() {
        QFETCH(bool, compositing);
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            QSKIP("tesseract is not installed");
        STEP(startDesktop(compositing));
        STEP(pinSpot());
        XTestInput& input = session->input();
        // The menu opens at the pointer (the capture's card is another pop-up of the program).
        QPoint clicked = spot.center();
        const auto menuShown = [&]() -> std::optional<QRect> {
            for (const QRect& rect : session->programOverrideRedirectWindows())
                if (rect.contains(clicked + QPoint(2, 2)) && rect != session->screenRect())
                    return rect;
            return std::nullopt;
        };
        input.click(clicked, 3);
        QTRY_VERIFY_WITH_TIMEOUT(menuShown().has_value(), 5000);
        const QRect menu = *menuShown();
        // Its entries, read off the screen once it is painted.
        QList<std::pair<QString, QRect>> lines;
        const auto entry = [&](const char* key) -> std::optional<QRect> {
            // The reader spells an ellipsis as three dots.
            const QString label = L(key).replace(QChar(0x2026), QStringLiteral("..."));
            for (const auto& line : lines)
                if (line.first.startsWith(label))
                    return line.second.translated(menu.topLeft());
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(
            (lines = textLines(session->grabScreen(menu)), entry("sticker.close").has_value()), 20000);
        saveScreen(QStringLiteral("menu"));
        QStringList read;
        for (const auto& line : lines)
            read << line.first;
        for (const char* key : {"menu.copy", "sticker.saveToFile", "menu.hideStickers", "sticker.showShadow",
                                "sticker.zoomIn", "sticker.zoomOut", "sticker.resetZoom", "sticker.rotate90",
                                "sticker.flipHorizontal", "sticker.flipVertical", "sticker.close"})
            QVERIFY2(entry(key).has_value(),
                     qPrintable(key + QStringLiteral(" in: ") + read.join(QStringLiteral(" | "))));

        // Escape closes it unused; the sticker stays.
        input.tap(escapeKey);
        QTRY_VERIFY_WITH_TIMEOUT(!menuShown().has_value(), 5000);
        QTest::qWait(300);
        QCOMPARE(frameOf(sticker), spot);

        // Again: its "Zoom In" zooms.
        input.click(clicked, 3);
        QTRY_COMPARE_WITH_TIMEOUT(menuShown(), std::optional(menu), 5000);
        input.click(entry("sticker.zoomIn")->center());
        QTRY_VERIFY_WITH_TIMEOUT(!menuShown().has_value(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker).size(), QSize(440, 330), 5000);
    }

    // Super+H hides every sticker and brings them back, whichever window has the keyboard:
    // the sticker itself, none of ours once it is hidden, or another program's window, which
    // keeps it throughout.
    void superHHidesAndShowsWhateverHasTheKeyboard() {
        STEP(startDesktop(false));
        STEP(pinSpot());
        XTestInput& input = session->input();
        input.moveTo(QPoint(40, 860));
        input.chord({superKey}, 'h');
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(sticker).isEmpty(), 5000);
        QTest::qWait(300);
        input.chord({superKey}, 'h');
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker), spot, 5000);

        // Clear of the capture's card in the bottom right corner.
        XClientWindow other(QRect(880, 600, 240, 200), 0x40a040);
        QVERIFY(other.isViewable());
        input.click(other.rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), other.id(), 5000);
        input.chord({superKey}, 'h');
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(sticker).isEmpty(), 5000);
        QTest::qWait(300);
        input.chord({superKey}, 'h');
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker), spot, 5000);
        QTest::qWait(300);
        QCOMPARE(session->activeWindow(), other.id());

        // Closed, the last sticker lets the key go: another program gets Super+H again.
        input.click(spot.center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), sticker, 5000);
        input.tap(escapeKey);
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(0), 5000);
        input.click(other.rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), other.id(), 5000);
        const int before = other.keys();
        input.chord({superKey}, 'h');
        // Super and H both reach it.
        QTRY_VERIFY_WITH_TIMEOUT(other.keys() >= before + 2, 5000);
    }

    // Shown again by "Hide Stickers", the sticker leaves the keyboard where it was, and does
    // not take it when that window closes.
    void shownAgainStaysUnfocusedWhenTheFocusedWindowCloses_data() { compositingRows(); }
    void shownAgainStaysUnfocusedWhenTheFocusedWindowCloses() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing));
        STEP(pinSpot());
        // Clear of the capture's card in the bottom right corner.
        XClientWindow other(QRect(880, 600, 240, 200), 0x40a040);
        QVERIFY(other.isViewable());
        XTestInput& input = session->input();
        input.click(other.rect().center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), other.id(), 5000);

        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.hideStickers"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(sticker).isEmpty(), 5000);
        QVERIFY2(session->clickTrayMenu(L("menu.hideStickers"), &error), qPrintable(error));
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker), spot, 5000);
        QTest::qWait(300);
        QCOMPARE(session->activeWindow(), other.id());

        other.close();
        QTRY_VERIFY_WITH_TIMEOUT(session->activeWindow() != other.id(), 5000);
        QTest::qWait(1000);
        QVERIFY(session->activeWindow() != sticker);
        XProbe probe;
        auto* focus =
            xcb_get_input_focus_reply(probe.connection(), xcb_get_input_focus(probe.connection()), nullptr);
        QVERIFY(focus);
        const xcb_window_t focused = focus->focus;
        free(focus);
        QVERIFY(focused != sticker);
        QCOMPARE(frameOf(sticker), spot);
    }

    // Ctrl+wheel fades the sticker; at 0 a click goes to the window below, while Ctrl held
    // over it shows its outline and gives it the click. With a compositing manager, 0.5
    // blends half and half.
    void fadedToZeroLetsClicksThroughUnlessCtrlIsHeld_data() { compositingRows(); }
    void fadedToZeroLetsClicksThroughUnlessCtrlIsHeld() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing));
        XClientWindow below(beside, besideColor);
        QVERIFY(below.isViewable());
        QVERIFY2(below.rect().contains(overBeside), qPrintable(describe(below.rect())));
        STEP(pinSpot());
        STEP(dragSticker(overBeside.topLeft() - spot.topLeft()));
        XTestInput& input = session->input();

        // A line of the wheel is 0.005.
        STEP(fadeWithWheel(100));
        input.moveTo(QPoint(40, 860));
        if (compositing) {
            STEP(blendsOverBeside(overBeside, 0.5));
            saveScreen(QStringLiteral("half"));
        }
        STEP(fadeWithWheel(110));
        input.moveTo(QPoint(40, 860));
        QTRY_COMPARE_WITH_TIMEOUT(session->grabScreen(overBeside).convertToFormat(QImage::Format_RGB32),
                                  filled(overBeside.size(), besideColor), 5000);
        saveScreen(QStringLiteral("transparent"));

        // A click reaches the window below.
        const int before = below.presses();
        input.click(overBeside.center());
        QTRY_COMPARE_WITH_TIMEOUT(below.presses(), before + 1, 5000);

        // Ctrl held over it: the outline shows, and the click is the sticker's.
        input.moveTo(overBeside.center());
        input.key(XTestInput::control, true);
        const QRect edge(overBeside.left() + 20, overBeside.top(), overBeside.width() - 40, 3);
        const QImage beneathEdge = filled(edge.size(), besideColor);
        QTRY_VERIFY_WITH_TIMEOUT(
            session->grabScreen(edge).convertToFormat(QImage::Format_RGB32) != beneathEdge, 5000);
        saveScreen(QStringLiteral("revealed"));
        // The ring alone over what lies beneath (without a compositing manager, what lay
        // there as the sticker was clear): the picture stays hidden.
        const QRect middle = overBeside.adjusted(20, 20, -20, -20);
        QTRY_COMPARE_WITH_TIMEOUT(session->grabScreen(middle).convertToFormat(QImage::Format_RGB32),
                                  filled(middle.size(), besideColor), 5000);
        input.click(overBeside.center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), sticker, 5000);
        QCOMPARE(below.presses(), before + 1);

        // Ctrl let go: the ring goes and clicks pass again.
        input.key(XTestInput::control, false);
        QTRY_COMPARE_WITH_TIMEOUT(session->grabScreen(edge).convertToFormat(QImage::Format_RGB32),
                                  beneathEdge, 5000);
        input.click(overBeside.center());
        QTRY_COMPARE_WITH_TIMEOUT(below.presses(), before + 2, 5000);
        QVERIFY(!frameOf(sticker).isEmpty());
    }

    // Faded to 0 and given the keyboard by a Ctrl-click, the sticker lets clicks through again
    // once Ctrl is let go and still answers its keys: the arrows move it, "o" shows it whole
    // (and it takes clicks again), and, faded once more, Escape closes it.
    void fadedToZeroKeepsItsKeys_data() { compositingRows(); }
    void fadedToZeroKeepsItsKeys() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing));
        XClientWindow below(beside, besideColor);
        QVERIFY(below.isViewable());
        STEP(pinSpot());
        STEP(dragSticker(overBeside.topLeft() - spot.topLeft()));
        XTestInput& input = session->input();
        STEP(fadeWithWheel(210));
        const auto clear = [&](const QRect& frame) {
            return session->grabScreen(frame).convertToFormat(QImage::Format_RGB32) ==
                   filled(frame.size(), besideColor);
        };
        input.moveTo(QPoint(40, 860));
        QTRY_VERIFY_WITH_TIMEOUT(clear(overBeside), 5000);

        // Ctrl-click for the keyboard; Ctrl let go, the ring goes.
        input.moveTo(overBeside.center());
        input.key(XTestInput::control, true);
        const QRect edge(overBeside.left() + 20, overBeside.top(), overBeside.width() - 40, 3);
        QTRY_VERIFY_WITH_TIMEOUT(!clear(edge), 5000);
        input.click(overBeside.center());
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), sticker, 5000);
        input.key(XTestInput::control, false);
        QTRY_VERIFY_WITH_TIMEOUT(clear(edge), 5000);

        // The arrows move it a point at a time.
        input.tap(XTestInput::right);
        input.tap(XTestInput::down);
        const QRect moved = overBeside.translated(1, 1);
        QTRY_COMPARE_WITH_TIMEOUT(frameOf(sticker), moved, 5000);

        // "o" shows it whole, and a click is its own again.
        input.tap('o');
        const QRect inner = QRect(QPoint(0, 0), moved.size()).adjusted(12, 12, -12, -12);
        QTRY_COMPARE_WITH_TIMEOUT(
            session->grabScreen(moved).convertToFormat(QImage::Format_RGB32).copy(inner),
            captured.copy(inner), 5000);
        saveScreen(QStringLiteral("shown-by-o"));
        // Away from the Ctrl-click, which could otherwise make this one its double click.
        const int presses = below.presses();
        input.click(moved.center() + QPoint(80, 60));
        QTest::qWait(500);
        QCOMPARE(below.presses(), presses);
        QCOMPARE(session->activeWindow(), sticker);

        // Faded again, Escape closes it.
        STEP(fadeWithWheel(210));
        input.moveTo(QPoint(40, 860));
        QTRY_VERIFY_WITH_TIMEOUT(clear(moved), 5000);
        QCOMPARE(session->activeWindow(), sticker);
        input.tap(XTestInput::escape);
        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(0), 5000);
        QCOMPARE(session->program().state(), QProcess::Running);
    }

    // Text on the clipboard, pinned from the tray: a sticker showing it.
    void clipboardTextPinsFromTheTray_data() { compositingRows(); }
    void clipboardTextPinsFromTheTray() {
        QFETCH(bool, compositing);
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            QSKIP("tesseract is not installed");
        STEP(startDesktop(compositing));
        const QByteArray text("Pinned from the clipboard");
        QProcess owner;
        owner.setProcessEnvironment(session->environment());
        // In the foreground, so that it ends with this test.
        owner.start(QStringLiteral("xclip"),
                    {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
        QVERIFY(owner.waitForStarted());
        owner.write(text);
        owner.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(session->clipboard(QStringLiteral("UTF8_STRING")), text, 10000);

        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.pinClipboard"), &error), qPrintable(error));
        // The sticker is titled with its text.
        const auto pinned = [&] {
            for (const DesktopSession::ManagedWindow& window : session->programWindows())
                if (window.viewable && window.title == QString::fromUtf8(text))
                    return std::optional(window);
            return std::optional<DesktopSession::ManagedWindow>();
        };
        QTRY_VERIFY_WITH_TIMEOUT(pinned().has_value(), 10000);
        const DesktopSession::ManagedWindow window = *pinned();
        QVERIFY2(window.states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")),
                 qPrintable(window.states.join(' ')));
        // Its text, read off the screen once painted.
        const QRect card = window.client.adjusted(margin, margin, -margin, -margin);
        QStringList read;
        const bool shows = QTest::qWaitFor(
            [&] {
                read.clear();
                for (const auto& line : textLines(session->grabScreen(card)))
                    read << line.first;
                // A one-line card sits tight around its text: its edge may read as a stray mark.
                return read.join(QLatin1Char(' ')).contains(QString::fromUtf8(text));
            },
            20000);
        saveScreen(QStringLiteral("text"));
        QVERIFY2(shows, qPrintable(read.join(QStringLiteral(" | "))));
        owner.kill();
        owner.waitForFinished();
    }

    // A stored "Pinned Captures" opacity of 60 % is a new sticker's: 0.6 over what lies below.
    void storedOpacityIsANewStickers() {
        STEP(startDesktop(true, {{QStringLiteral("pin.defaultOpacityPercent"), 60}}));
        XClientWindow below(beside, besideColor);
        QVERIFY(below.isViewable());
        STEP(pinSpot());
        STEP(dragSticker(overBeside.topLeft() - spot.topLeft()));
        session->input().moveTo(QPoint(40, 860));
        STEP(blendsOverBeside(overBeside, 0.6));
        saveScreen(QStringLiteral("stored-opacity"));
    }

    // The capture card's Edit opens the picture in a sticker edited in place: the crop
    // handles around it and the toolbar 8 points under it; Ctrl+P hands the edit back, and
    // it is pinned as a sticker of its own.
    void cardEditEditsInPlace() {
        STEP(startDesktop(false, {{QStringLiteral("captureCardDismissSeconds"), 60}}));
        captured = session->grabScreen(spot).convertToFormat(QImage::Format_RGB32);
        XTestInput& input = session->input();
        input.moveTo(QPoint(40, 40));
        input.chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTest::qWait(500);
        input.drag(spot.topLeft(), spot.topLeft() + QPoint(spot.width(), spot.height()), 20);
        QTest::qWait(500);
        input.tap(returnKey);
        QTRY_VERIFY_WITH_TIMEOUT(
            session->programOverrideRedirectWindows().contains(QRect(newestCard, cardSize)), 10000);
        // Text recognition may add buttons to the card: give it its time first.
        QTest::qWait(1500);
        input.moveTo(newestCard + QPoint(98, 40));
        QTest::qWait(400);
        input.click(cardEditButton);

        QTRY_COMPARE_WITH_TIMEOUT(stickers().size(), qsizetype(1), 10000);
        const quint32 edited = stickers().first().id;
        const QRect frame = frameOf(edited);
        const auto belongs = [&] {
            const QList<QRect> panels = chromeOf(edited);
            const bool crop = panels.contains(frame.adjusted(-16, -16, 16, 16));
            const bool toolbar = std::any_of(panels.begin(), panels.end(), [&](const QRect& panel) {
                return panel.top() == frame.bottom() + 1 + 8 && panel.width() >= 360;
            });
            return crop && toolbar;
        };
        QVERIFY2(QTest::qWaitFor(belongs, 10000),
                 qPrintable(describe(frame) + QStringLiteral(" with ") + [&] {
                     QStringList all;
                     for (const QRect& panel : chromeOf(edited))
                         all << describe(panel);
                     return all.join(QStringLiteral("; "));
                 }()));
        QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), edited, 5000);
        QTest::qWait(300);
        saveScreen(QStringLiteral("editing"));

        // Ctrl+P: the edit ends, and the picture is pinned as a new sticker without the edit's
        // panels.
        input.chord({XTestInput::control}, 'p');
        QTRY_VERIFY_WITH_TIMEOUT(frameOf(edited).isEmpty(), 10000);
        QRect pinned;
        const auto pinnedAnew = [&] {
            for (const DesktopSession::ManagedWindow& window : session->programWindows())
                if (window.viewable && window.transientFor != edited && window.id != edited &&
                    window.states.contains(QStringLiteral("_NET_WM_STATE_ABOVE")) &&
                    window.client.size() == spot.size() && chromeOf(window.id).isEmpty()) {
                    pinned = window.client;
                    return true;
                }
            return false;
        };
        QVERIFY2(QTest::qWaitFor(pinnedAnew, 10000), qPrintable([&] {
                     QStringList all;
                     for (const DesktopSession::ManagedWindow& window : session->programWindows())
                         all << QStringLiteral("%1 %2 viewable %3 for %4 [%5]")
                                    .arg(window.id)
                                    .arg(describe(window.client))
                                    .arg(window.viewable)
                                    .arg(window.transientFor)
                                    .arg(window.states.join(' '));
                     return all.join(QStringLiteral("; "));
                 }()));
        QTest::qWait(300);
        saveScreen(QStringLiteral("edit-pinned"));
        // The edit left the picture as it was captured.
        STEP(showsCaptured(pinned));
        QCOMPARE(session->program().state(), QProcess::Running);
    }
};

int main(int argc, char** argv) {
    // The case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestStickersDesktop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_stickers_desktop.moc"
