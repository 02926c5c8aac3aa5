// The real program's presentation mode on a desktop of its own (Xvfb 1280x800, openbox, a
// private bus with a tray host), over another program's window that paints a pattern and
// counts the clicks and keys it gets, driven by XTEST alone. The tray's "Presentation Mode"
// with "presentation.startsAnnotating" off lets clicks and keys through to that window and
// shows the pattern unchanged under the surface, and the tray offers "End Presentation
// Mode"; stored on, a pen drag shows red ink over the pattern, which stays visible beside
// it also without a compositing manager, and Ctrl+Z takes the ink away; the canvas menu's
// "Click Through" row lets the next click and key through while the surface stays. With Alt
// as the draw modifier, a tap of Alt lets clicks through and takes the frame round the screen
// away, and holding it draws, with and without a compositing manager. The toolbar dragged to
// the left edge docks as a column, there again after a restart. Ctrl+S saves the screen with
// its ink but not the frame, Ctrl+Shift+S the ink alone; "z" opens a lens that never shows
// itself. Text typed on two lines is one text, which the menu duplicates and its colour strip
// recolours; a picture dragged from another program over XDND lands where it is dropped. The
// tray item again leaves none of the program's windows on screen. While drawing, the digit 2
// switches the spotlight's veil on and off. One click on the docked toolbar's arrow tool chooses
// it, with and without a compositing manager; ink drawn over the program's own library window
// shows there and in the snapshot.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/DragSourceProgram.h"
#include "support/ScreenText.h"
#include "support/TestSteps.h"
#include "support/XClientWindow.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace {

// Where the other program's window asks to be, and the stretch a pen drag crosses, from
// the window's top left.
const QRect clientRequest(240, 160, 800, 480);
const QPoint strokeFrom(200, 220);
const QPoint strokeTo(600, 220);

// Pixels of the default pen's red; the pattern's blue never falls below 0x80.
bool isInkRed(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

int redPixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += isInkRed(image.pixel(x, y));
    return count;
}

bool isInkYellow(QRgb pixel) {
    return qRed(pixel) > 200 && qGreen(pixel) > 160 && qBlue(pixel) < 80;
}

// Pixels of the dropped picture; the pattern's blue never falls below 0x80.
const QRgb droppedGreen = qRgb(20, 200, 20);
bool isDroppedGreen(QRgb pixel) {
    return qRed(pixel) < 60 && qGreen(pixel) > 160 && qBlue(pixel) < 60;
}

QList<QPoint> pixelsWhere(const QImage& image, bool (*test)(QRgb)) {
    QList<QPoint> points;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (test(image.pixel(x, y)))
                points << QPoint(x, y);
    return points;
}

QRect boundsOf(const QList<QPoint>& points) {
    QRect bounds;
    for (const QPoint& point : points)
        bounds |= QRect(point, QSize(1, 1));
    return bounds;
}

// The share of `points`, moved by `offset`, that pass `test` in `image`.
double shareAt(const QImage& image, const QList<QPoint>& points, QPoint offset, bool (*test)(QRgb)) {
    int hits = 0;
    for (const QPoint& point : points)
        hits += image.rect().contains(point + offset) && test(image.pixel(point + offset));
    return points.isEmpty() ? 0 : double(hits) / double(points.size());
}

// The pixels of a loaded file alone, without the colour space the file tagged them with.
QImage plainPixels(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QImage plain(rgb.size(), QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plain.scanLine(y), rgb.constScanLine(y), size_t(rgb.width()) * 4);
    return plain;
}

// How many pixels of column x of the image are red ink.
int inkHeightAt(const QImage& image, int x) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        count += isInkRed(image.pixel(x, y));
    return count;
}

// Ink drawn left to right from x `from` to x `to` across the band is an arrow: its head, near
// the end, stands well taller than its shaft halfway; a pen line is about as tall all along.
bool looksLikeArrow(const QImage& band, int from, int to, QString* why) {
    const int shaft = inkHeightAt(band, (from + to) / 2);
    int head = 0;
    for (int x = std::max(0, to - 40); x <= std::min(band.width() - 1, to); ++x)
        head = std::max(head, inkHeightAt(band, x));
    *why = QStringLiteral("shaft %1 px, head %2 px").arg(shaft).arg(head);
    return shaft > 0 && head >= 2 * shaft + 4;
}

// Red ink black on white, which tesseract reads far better than ink over the pattern.
QImage inkOnly(const QImage& image) {
    QImage page(image.size(), QImage::Format_RGB32);
    page.fill(Qt::white);
    for (const QPoint& point : pixelsWhere(image, isInkRed))
        page.setPixel(point, qRgb(0, 0, 0));
    return page;
}

} // namespace

class TestPresentationDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    std::unique_ptr<XClientWindow> pattern;
    QProcess compositor;
    bool compositing = false;
    // The pattern window's client area on screen, in root pixels.
    QRect client;

    // The desktop with the pattern window, optionally xcompmgr, and the program started.
    void startDesktop(bool withCompositor, bool startsAnnotating, const QVariantMap& defaults = {}) {
        DesktopSession::Options options;
        options.defaults.insert(QStringLiteral("presentation.startsAnnotating"), startsAnnotating);
        options.defaults.insert(defaults);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        compositing = withCompositor;
        if (compositing) {
            if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty())
                QSKIP("xcompmgr is not installed");
            compositor.setProcessEnvironment(session->environment());
            compositor.start(QStringLiteral("xcompmgr"), {});
            QVERIFY(compositor.waitForStarted());
            QTest::qWait(500);
        }
        pattern = std::make_unique<XClientWindow>(clientRequest, patternImage(clientRequest.size()));
        QTRY_VERIFY_WITH_TIMEOUT(pattern->isViewable(), 10000);
        // The window manager may still be settling its frame.
        QTest::qWait(300);
        client = pattern->rect();
        QCOMPARE(client.size(), clientRequest.size());
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
    }

    // What the pattern window shows where nothing covers it.
    QImage expectedPattern(const QRect& inClient) const { return patternImage(client.size()).copy(inClient); }
    QImage shownOverClient() const {
        return session->grabScreen(client).convertToFormat(QImage::Format_RGB32);
    }

    void saveScreen(const QString& name) const {
        session->grabScreen().save(QDir::temp().filePath(
            QStringLiteral("brenza-presentation-%1-%2.png").arg(name).arg(compositing)));
    }

    bool trayOffers(const QString& key) {
        const std::optional<DBusMenuEntry> menu = session->trayMenu();
        return menu && menu->find(L(key));
    }

    // The tray's item starts presentation mode: one surface over the whole screen.
    void startPresentation() {
        session->input().moveTo(client.center());
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.present")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 10000);
        QTRY_VERIFY_WITH_TIMEOUT(trayOffers(QStringLiteral("menu.presentStop")), 5000);
        QTest::qWait(300);
    }

    // The tray's item again: none of the program's windows stays on screen.
    void endPresentation() {
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.presentStop")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().isEmpty(), 5000);
        for (const DesktopSession::ManagedWindow& window : session->programWindows())
            QVERIFY2(!window.viewable, qPrintable(window.title));
        QTRY_VERIFY_WITH_TIMEOUT(trayOffers(QStringLiteral("menu.present")), 5000);
        QCOMPARE(session->program().state(), QProcess::Running);
    }

    // The toolbar while presentation mode is on: a row 44 high, or docked to a side a column
    // 49 wide.
    static bool isToolbar(const QRect& window) { return window.height() == 44 || window.width() == 49; }

    // The program's open menu: a window of its own, neither over the whole screen nor the toolbar.
    std::optional<QRect> popupMenu() const {
        for (const QRect& window : session->programOverrideRedirectWindows())
            if (window != session->screenRect() && !isToolbar(window))
                return window;
        return std::nullopt;
    }

    // The row of the open menu whose text holds `title`, read off the screen; read again
    // for a while, since under load the menu paints well after it is mapped.
    std::optional<QRect> menuRow(const QString& title, QStringList* read) const {
        std::optional<QRect> row;
        // The row found says whether the wait ended in time.
        static_cast<void>(QTest::qWaitFor(
            [&] {
                read->clear();
                const std::optional<QRect> menu = popupMenu();
                if (!menu) {
                    *read << QStringLiteral("(no menu)");
                    return false;
                }
                *read << QStringLiteral("(menu at %1,%2 %3x%4)")
                             .arg(menu->x())
                             .arg(menu->y())
                             .arg(menu->width())
                             .arg(menu->height());
                for (const auto& [text, box] : textLines(session->grabScreen(*menu))) {
                    *read << text;
                    if (text.contains(title)) {
                        row = box.translated(menu->topLeft());
                        return true;
                    }
                }
                return false;
            },
            8000));
        return row;
    }

    // A right click at `at` opens a menu of the program.
    void openMenu(QPoint at) {
        session->input().click(at, 3);
        QTRY_VERIFY_WITH_TIMEOUT(popupMenu().has_value(), 5000);
        // The menu grabs the pointer once it is mapped, and paints a moment later.
        QTest::qWait(300);
    }

    static void compositingRows() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }

private slots:
    void cleanup() {
        session.reset();
        pattern.reset();
        if (compositor.state() != QProcess::NotRunning) {
            compositor.kill();
            compositor.waitForFinished();
        }
    }

    // Not drawing: the pointer and the keyboard go on to the window below, which shows
    // through unchanged.
    void passThroughLeavesTheDesktopUsable_data() { compositingRows(); }
    void passThroughLeavesTheDesktopUsable() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, false));
        STEP(startPresentation());
        saveScreen(QStringLiteral("passthrough"));
        QCOMPARE(shownOverClient(), expectedPattern(QRect(QPoint(), client.size())));

        XTestInput& input = session->input();
        const int pressesBefore = pattern->presses();
        input.click(client.center());
        QTRY_COMPARE_WITH_TIMEOUT(pattern->presses(), pressesBefore + 1, 5000);
        input.type(QStringLiteral("x"));
        QTRY_VERIFY_WITH_TIMEOUT(pattern->keys() >= 1, 5000);
        // Still presenting, still showing the pattern.
        QVERIFY(session->programOverrideRedirectWindows().contains(session->screenRect()));
        QCOMPARE(shownOverClient(), expectedPattern(QRect(QPoint(), client.size())));
        STEP(endPresentation());
    }

    // Alt as the draw modifier: a tap leaves drawing (the frame round the screen goes and
    // clicks reach the window below); held, it draws; released, clicks go through again.
    void altTapsAndHoldsToDraw_data() { compositingRows(); }
    void altTapsAndHoldsToDraw() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, true,
                          {{QStringLiteral("presentationDrawModifier"), QStringLiteral("option")}}));
        STEP(startPresentation());
        // The surface and, while drawing, the frame: both over the whole screen.
        const auto screenSized = [&] {
            return session->programOverrideRedirectWindows().count(session->screenRect());
        };
        QTRY_COMPARE_WITH_TIMEOUT(screenSized(), 2, 5000);
        XTestInput& input = session->input();
        input.tap(XTestInput::alt);
        input.sync();
        QTRY_COMPARE_WITH_TIMEOUT(screenSized(), 1, 5000);
        const int pressesBefore = pattern->presses();
        input.click(client.center());
        QTRY_COMPARE_WITH_TIMEOUT(pattern->presses(), pressesBefore + 1, 5000);

        input.key(XTestInput::alt, true);
        input.sync();
        QTRY_COMPARE_WITH_TIMEOUT(screenSized(), 2, 5000);
        QTest::qWait(200);
        input.drag(client.topLeft() + strokeFrom, client.topLeft() + strokeTo, 40);
        input.sync();
        // Held past the tap's time: its release goes back to letting clicks through.
        QTest::qWait(400);
        input.key(XTestInput::alt, false);
        input.sync();
        const QRect band(strokeFrom.x(), strokeFrom.y() - 12, strokeTo.x() - strokeFrom.x(), 24);
        QTRY_VERIFY_WITH_TIMEOUT(redPixels(shownOverClient().copy(band)) > band.width() * 2, 5000);
        saveScreen(QStringLiteral("alt-held"));
        QCOMPARE(pattern->presses(), pressesBefore + 1);
        QTRY_COMPARE_WITH_TIMEOUT(screenSized(), 1, 5000);
        input.click(client.center() + QPoint(0, 150));
        QTRY_COMPARE_WITH_TIMEOUT(pattern->presses(), pressesBefore + 2, 5000);
        STEP(endPresentation());
    }

    // The toolbar, a row centred at the top, dragged by its grip to the left edge docks there
    // as a column 12 points from the edge; started again, the program shows it there.
    void toolbarDocksToTheLeftEdge() {
        STEP(startDesktop(true, false));
        STEP(startPresentation());
        const auto toolbar = [&](bool column) -> std::optional<QRect> {
            for (const QRect& window : session->programOverrideRedirectWindows())
                if (isToolbar(window) && (column ? window.width() == 49 : window.height() == 44))
                    return window;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(toolbar(false).has_value(), 5000);
        const QRect row = *toolbar(false);
        QCOMPARE(row.top(), 12);
        QVERIFY(qAbs(row.center().x() - session->screenRect().center().x()) <= 1);

        XTestInput& input = session->input();
        const QPoint grip(row.left() + 12, row.center().y());
        const QPoint edge(20, 400);
        input.moveTo(grip);
        QTest::qWait(100);
        input.button(1, true);
        for (int i = 1; i <= 20; ++i) {
            input.moveTo(grip + (edge - grip) * i / 20);
            QTest::qWait(30);
        }
        input.button(1, false);
        input.sync();
        QTRY_VERIFY_WITH_TIMEOUT(toolbar(true) && toolbar(true)->left() == 12, 5000);
        saveScreen(QStringLiteral("toolbar-docked"));
        QCOMPARE(session->readDefaults().value(QStringLiteral("presentation.toolbar.dock")).toString(),
                 QStringLiteral("left"));
        STEP(endPresentation());

        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.quit")), &error), qPrintable(error));
        QCOMPARE(session->waitForProgramExit(20000), std::optional<int>(0));
        // The tray forgets the item of the program that ended before the new one comes.
        QTRY_VERIFY_WITH_TIMEOUT(session->trayHost()->items().isEmpty(), 5000);
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        STEP(startPresentation());
        QTRY_VERIFY_WITH_TIMEOUT(toolbar(true) && toolbar(true)->left() == 12, 5000);
        STEP(endPresentation());
    }

    // Drawing, the toolbar takes its own clicks, also without a compositing manager (where the
    // surface holds the pointer): its mode button lets clicks through to the window below.
    void toolbarTakesItsClicksWhileDrawing_data() { compositingRows(); }
    void toolbarTakesItsClicksWhileDrawing() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, true));
        STEP(startPresentation());
        std::optional<QRect> row;
        QTRY_VERIFY_WITH_TIMEOUT((row = [&]() -> std::optional<QRect> {
                                     for (const QRect& window : session->programOverrideRedirectWindows())
                                         if (window.height() == 44)
                                             return window;
                                     return std::nullopt;
                                 }()),
                                 5000);
        XTestInput& input = session->input();
        // The mode button follows the grip.
        const QPoint mode(row->left() + 50, row->center().y());
        input.moveTo(mode);
        QTest::qWait(300);
        input.click(mode);
        input.sync();
        QTest::qWait(300);
        const int pressesBefore = pattern->presses();
        input.click(client.center());
        QTRY_COMPARE_WITH_TIMEOUT(pattern->presses(), pressesBefore + 1, 5000);
        saveScreen(QStringLiteral("toolbar-click"));
        // No dot of ink where the button was clicked.
        QCOMPARE(redPixels(session->grabScreen(QRect(mode - QPoint(8, 8), QSize(16, 16)))), 0);
        STEP(endPresentation());
    }

    // The toolbar docked to the left edge, a column 49 wide: where its arrow tool is. From
    // the top: 4, the grip of 16, 4, the mode button of 32, 5, a hairline, 5, then the tools of
    // 32 five apart (pen, highlighter, arrow).
    std::optional<QPoint> dockedArrowTool() const {
        for (const QRect& window : session->programOverrideRedirectWindows())
            if (window.width() == 49 && window.height() > 200)
                return QPoint(window.center().x(), window.top() + 4 + 16 + 4 + 32 + 5 + 1 + 5 + 2 * 37 + 16);
        return std::nullopt;
    }

    // Drawing, one click on the toolbar's arrow tool chooses it: the next drag draws an arrow,
    // not a pen line; the same after a pen stroke (which gives a surface the keyboard).
    void firstClickOnAToolChoosesIt_data() {
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<bool>("strokeFirst");
        QTest::newRow("without a compositing manager") << false << false;
        QTest::newRow("without a compositing manager, after a stroke") << false << true;
        QTest::newRow("with xcompmgr") << true << false;
        QTest::newRow("with xcompmgr, after a stroke") << true << true;
    }
    void firstClickOnAToolChoosesIt() {
        QFETCH(bool, compositing);
        QFETCH(bool, strokeFirst);
        STEP(startDesktop(compositing, true,
                          {{QStringLiteral("presentation.toolbar.dock"), QStringLiteral("left")}}));
        STEP(startPresentation());
        std::optional<QPoint> arrow;
        QTRY_VERIFY_WITH_TIMEOUT((arrow = dockedArrowTool()).has_value(), 5000);
        XTestInput& input = session->input();
        if (strokeFirst) {
            const QPoint above = client.topLeft() + QPoint(strokeFrom.x(), 60);
            input.drag(above, above + QPoint(200, 0), 20);
            input.sync();
            QTRY_VERIFY_WITH_TIMEOUT(
                redPixels(shownOverClient().copy(QRect(strokeFrom.x(), 50, 200, 20))) > 200, 5000);
        }
        input.moveTo(*arrow);
        QTest::qWait(300);
        input.click(*arrow);
        input.sync();
        QTest::qWait(300);
        const QPoint from = client.topLeft() + strokeFrom + QPoint(0, 100);
        const QPoint to = client.topLeft() + strokeTo + QPoint(0, 100);
        // Off the toolbar, the surfaces hold the pointer again (without a compositing manager)
        // once the program has heard the pointer leave it, as a person's move gives it time to.
        input.moveTo(from);
        QTest::qWait(300);
        const int pressesBefore = pattern->presses();
        input.drag(from, to, 40);
        input.sync();
        const QRect band(strokeFrom.x() - 10, strokeFrom.y() + 100 - 40, strokeTo.x() - strokeFrom.x() + 20,
                         80);
        QTRY_VERIFY_WITH_TIMEOUT(redPixels(shownOverClient().copy(band)) > band.width(), 5000);
        QTest::qWait(300);
        saveScreen(QStringLiteral("arrow-tool-%1").arg(strokeFirst));
        QString why;
        QVERIFY2(looksLikeArrow(shownOverClient().copy(band), 10, band.width() - 10, &why), qPrintable(why));
        QCOMPARE(pattern->presses(), pressesBefore);
        STEP(endPresentation());
    }

    // Drawing over one of the program's own windows (the capture library, open and active)
    // inks as over any other: the stroke shows over it, and Ctrl+S keeps it in the snapshot.
    void inkOverOurOwnWindow_data() {
        QTest::addColumn<bool>("compositing");
        QTest::addColumn<bool>("openedWhilePresenting");
        QTest::addColumn<bool>("holdsToDraw");
        QTest::newRow("without a compositing manager") << false << false << false;
        QTest::newRow("without a compositing manager, opened while presenting") << false << true << false;
        QTest::newRow("without a compositing manager, Alt held") << false << true << true;
        QTest::newRow("with xcompmgr") << true << false << false;
        QTest::newRow("with xcompmgr, opened while presenting") << true << true << false;
        QTest::newRow("with xcompmgr, Alt held") << true << true << true;
    }
    void inkOverOurOwnWindow() {
        QFETCH(bool, compositing);
        QFETCH(bool, openedWhilePresenting);
        QFETCH(bool, holdsToDraw);
        STEP(startDesktop(compositing, !holdsToDraw,
                          {{QStringLiteral("presentationDrawModifier"), QStringLiteral("option")}}));
        const QString title = L(QStringLiteral("library.windowTitle"), QStringLiteral("Brenza"));
        std::optional<DesktopSession::ManagedWindow> library;
        QString error;
        const auto openLibrary = [&] {
            QVERIFY2(session->clickTrayMenu(L(QStringLiteral("library.title")), &error), qPrintable(error));
            QTRY_VERIFY_WITH_TIMEOUT((library = session->shownWindow(title)).has_value(), 15000);
            QTRY_COMPARE_WITH_TIMEOUT(session->activeWindow(), library->id, 5000);
            QTest::qWait(500);
        };
        if (!openedWhilePresenting)
            STEP(openLibrary());
        STEP(startPresentation());
        if (openedWhilePresenting)
            STEP(openLibrary());

        const QRect over = library->client;
        const QPoint from(over.left() + 100, over.center().y());
        const QPoint to(over.right() - 100, over.center().y());
        XTestInput& input = session->input();
        input.moveTo(from);
        if (holdsToDraw)
            input.key(XTestInput::alt, true);
        QTest::qWait(300);
        input.drag(from, to, 40);
        input.sync();
        const QRect band(from.x(), from.y() - 12, to.x() - from.x(), 24);
        const bool inked = QTest::qWaitFor(
            [&] {
                return redPixels(session->grabScreen(band).convertToFormat(QImage::Format_RGB32)) >
                       band.width() * 2;
            },
            5000);
        saveScreen(QStringLiteral("over-library-%1").arg(openedWhilePresenting));
        QVERIFY2(inked, "no ink over the library window");

        const QDir folder(session->capturesFolder());
        const auto files = [&] {
            return folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        };
        const qsizetype before = files().size();
        input.chord({XTestInput::control}, 's');
        if (holdsToDraw)
            input.key(XTestInput::alt, false);
        QTRY_COMPARE_WITH_TIMEOUT(files().size(), before + 1, 15000);
        QImage saved;
        QTRY_VERIFY_WITH_TIMEOUT(!(saved = QImage(folder.filePath(files().last()))).isNull(), 5000);
        QVERIFY(redPixels(plainPixels(saved).copy(band)) > band.width() * 2);
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.presentStop")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);
    }

    // Drawing: a pen drag shows red ink, the pattern beside it unchanged; Ctrl+Z takes the
    // ink away again.
    void penDragShowsInkAndUndoRemovesIt_data() { compositingRows(); }
    void penDragShowsInkAndUndoRemovesIt() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, true));
        STEP(startPresentation());
        XTestInput& input = session->input();
        const int pressesBefore = pattern->presses();
        input.drag(client.topLeft() + strokeFrom, client.topLeft() + strokeTo, 40);
        input.sync();

        // The band the stroke crosses, and the rows well above it.
        const QRect band(strokeFrom.x(), strokeFrom.y() - 12, strokeTo.x() - strokeFrom.x(), 24);
        const QRect above(0, 0, client.width(), band.top() - 20);
        const bool inked =
            QTest::qWaitFor([&] { return redPixels(shownOverClient().copy(band)) > band.width() * 2; }, 5000);
        saveScreen(QStringLiteral("ink"));
        QVERIFY2(inked, qPrintable(QStringLiteral("no red ink; %1 presses reached the window below")
                                       .arg(pattern->presses() - pressesBefore)));
        const QImage shown = shownOverClient();
        QCOMPARE(shown.copy(above), expectedPattern(above));
        // The drag went to the ink, not to the window below.
        QCOMPARE(pattern->presses(), pressesBefore);

        input.chord({XTestInput::control}, 'z');
        // Without a compositing manager the window's shape follows its paint a moment later.
        const QImage whole = expectedPattern(QRect(QPoint(), client.size()));
        QTRY_VERIFY_WITH_TIMEOUT(shownOverClient() == whole, 5000);
        saveScreen(QStringLiteral("undone"));
        STEP(endPresentation());
    }

    // Drawing, Ctrl+S saves the screen as shown with the ink on it and without the frame round
    // the screen, to the captures folder and the CLIPBOARD; Ctrl+Shift+S saves the ink alone
    // on a transparent background.
    void snapshotKeysSaveTheScreenAndTheInk_data() { compositingRows(); }
    void snapshotKeysSaveTheScreenAndTheInk() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, true));
        STEP(startPresentation());
        XTestInput& input = session->input();
        input.drag(client.topLeft() + strokeFrom, client.topLeft() + strokeTo, 40);
        input.sync();
        const QRect band(strokeFrom.x(), strokeFrom.y() - 12, strokeTo.x() - strokeFrom.x(), 24);
        const QRect above(0, 0, client.width(), band.top() - 20);
        QTRY_VERIFY_WITH_TIMEOUT(redPixels(shownOverClient().copy(band)) > band.width() * 2, 5000);
        // The frame round the screen shows while drawing.
        const QPoint edge(1, session->screenRect().height() / 2);
        QTest::qWait(300);
        const QRgb framed = session->grabScreen(QRect(edge, QSize(1, 1))).pixel(0, 0);

        const QDir folder(session->capturesFolder());
        const auto files = [&] {
            return folder.entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
        };
        input.moveTo(client.center());
        input.chord({XTestInput::control}, 's');
        QTRY_COMPARE_WITH_TIMEOUT(files().size(), 1, 15000);
        const QString screenFile = folder.filePath(files().first());
        QImage saved;
        QTRY_VERIFY_WITH_TIMEOUT(!(saved = QImage(screenFile)).isNull(), 5000);
        saved.save(
            QDir::temp().filePath(QStringLiteral("brenza-presentation-snapshot-%1.png").arg(compositing)));
        QCOMPARE(saved.size(), session->screenRect().size());
        const QImage savedClient = plainPixels(saved.copy(client));
        QVERIFY(redPixels(savedClient.copy(band)) > band.width() * 2);
        QCOMPARE(savedClient.copy(above), expectedPattern(above));
        QImage copied;
        QTRY_VERIFY_WITH_TIMEOUT(!(copied = QImage::fromData(session->clipboard())).isNull(), 5000);
        QCOMPARE(plainPixels(copied), plainPixels(saved));

        input.chord({XTestInput::control, XTestInput::shift}, 's');
        QTRY_COMPARE_WITH_TIMEOUT(files().size(), 2, 15000);
        QString inkFile;
        for (const QString& name : files())
            if (folder.filePath(name) != screenFile)
                inkFile = folder.filePath(name);
        QImage ink;
        QTRY_VERIFY_WITH_TIMEOUT(!(ink = QImage(inkFile)).isNull(), 5000);
        QCOMPARE(ink.size(), session->screenRect().size());
        QVERIFY(ink.hasAlphaChannel());
        QCOMPARE(qAlpha(ink.pixel(client.topLeft() + above.center())), 0);
        QCOMPARE(qAlpha(ink.pixel(edge)), 0);
        int opaqueInk = 0;
        const QImage inkBand = ink.copy(band.translated(client.topLeft()));
        for (int y = 0; y < inkBand.height(); ++y)
            for (int x = 0; x < inkBand.width(); ++x)
                opaqueInk += qAlpha(inkBand.pixel(x, y)) > 200 && isInkRed(inkBand.pixel(x, y));
        QVERIFY(opaqueInk > band.width() * 2);

        // Where the frame showed, the saved screen shows the desktop as beside the frame.
        QVERIFY(framed != saved.pixel(edge));
        QCOMPARE(saved.pixel(edge), saved.pixel(edge + QPoint(30, 0)));
        QVERIFY(framed != session->grabScreen(QRect(edge + QPoint(30, 0), QSize(1, 1))).pixel(0, 0));

        // The captures' cards and notices may stay a while; the surfaces go at once.
        QString error;
        QVERIFY2(session->clickTrayMenu(L(QStringLiteral("menu.presentStop")), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(!session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);
    }

    // Drawing, "z" opens the lens beside the pointer: it shows the screen under the pointer
    // enlarged, and never itself.
    void magnifierLensNeverShowsItself_data() { compositingRows(); }
    void magnifierLensNeverShowsItself() {
        QFETCH(bool, compositing);
        STEP(startDesktop(compositing, true));
        STEP(startPresentation());
        XTestInput& input = session->input();
        // Where the pattern holds no pale pixel in the whole grabbed square.
        const QPoint at(150, 150);
        input.moveTo(client.topLeft() + at);
        input.sync();
        input.type(QStringLiteral("z"));
        const auto lens = [&]() -> std::optional<QRect> {
            for (const QRect& window : session->programOverrideRedirectWindows())
                if (window.size() == QSize(260, 260))
                    return window;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(lens().has_value(), 5000);
        const QRect frame = *lens();
        // Above right of the pointer, 64 away (half of 104, plus 12).
        QCOMPARE(frame.topLeft(), client.topLeft() + at + QPoint(64, -64 - 260));
        QTest::qWait(500);
        const QImage shown = session->grabScreen(frame).convertToFormat(QImage::Format_RGB32);
        saveScreen(QStringLiteral("lens"));
        // The middle shows the pattern at the pointer.
        const QRgb middle = shown.pixel(130, 130);
        const QRgb expected = patternPixel(at.x(), at.y());
        QVERIFY2(qAbs(qRed(middle) - qRed(expected)) <= 4 && qAbs(qGreen(middle) - qGreen(expected)) <= 4,
                 qPrintable(QString::number(middle, 16)));
        // No ring of a lens inside the lens.
        int pale = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) {
                const QRgb pixel = shown.pixel(x, y);
                const int dx = x - 130, dy = y - 130;
                if (dx * dx + dy * dy < 110 * 110 && qRed(pixel) > 225 && qGreen(pixel) > 225)
                    ++pale;
            }
        QCOMPARE(pale, 0);
        STEP(endPresentation());
    }

    // Drawing, the canvas menu's "Click Through" row lets the next click and key through to
    // the window below while the surface stays on screen.
    void clickThroughRowLetsThePointerThrough_data() { compositingRows(); }
    void clickThroughRowLetsThePointerThrough() {
        QFETCH(bool, compositing);
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            QSKIP("tesseract is not installed");
        STEP(startDesktop(compositing, true));
        STEP(startPresentation());
        XTestInput& input = session->input();
        const int pressesBefore = pattern->presses();
        STEP(openMenu(client.center()));
        saveScreen(QStringLiteral("menu"));
        QStringList read;
        const std::optional<QRect> row = menuRow(L(QStringLiteral("present.menu.passthrough")), &read);
        QVERIFY2(row, qPrintable(read.join(QStringLiteral(" | "))));
        input.click(row->center());
        QTRY_VERIFY_WITH_TIMEOUT(!popupMenu(), 5000);
        // The right click went to the ink, not to the window below.
        QCOMPARE(pattern->presses(), pressesBefore);

        input.click(client.center());
        QTRY_COMPARE_WITH_TIMEOUT(pattern->presses(), pressesBefore + 1, 5000);
        const int keysBefore = pattern->keys();
        input.type(QStringLiteral("x"));
        QTRY_COMPARE_WITH_TIMEOUT(pattern->keys(), keysBefore + 1, 5000);
        QVERIFY(session->programOverrideRedirectWindows().contains(session->screenRect()));
        STEP(endPresentation());
    }

    // Drawing: "Hi", Shift+Return, "there", Return typed with the text tool make one text on
    // two lines; its menu's "Duplicate" puts a copy of both lines 16 right and down, a swatch
    // of the copy's menu recolours the copy alone, and a picture dragged from another program
    // lands centred where it is dropped.
    void textDuplicateRecolourAndDrop() {
        if (QStandardPaths::findExecutable(QStringLiteral("tesseract")).isEmpty())
            QSKIP("tesseract is not installed");
        // Drops need the surface whole; without a compositing manager it is shaped to its ink.
        STEP(startDesktop(true, true));
        STEP(startPresentation());
        XTestInput& input = session->input();

        // A click takes the keyboard for the surface; a dot the pen may leave goes with Ctrl+Z.
        input.click(client.topLeft() + QPoint(700, 440));
        input.sync();
        const XProbe probe;
        QTRY_VERIFY_WITH_TIMEOUT(probe.inputFocus() > 1 && probe.inputFocus() != pattern->id(), 5000);
        input.chord({XTestInput::control}, 'z');
        QTRY_COMPARE_WITH_TIMEOUT(redPixels(shownOverClient()), 0, 5000);

        input.type(QStringLiteral("t"));
        input.click(client.topLeft() + QPoint(150, 100));
        QTest::qWait(300);
        input.type(QStringLiteral("Hi"));
        input.chord({XTestInput::shift}, XTestInput::returnKey);
        input.type(QStringLiteral("there"));
        input.tap(XTestInput::returnKey);
        input.sync();
        // Under load the keys reach the surface and its text paints a while later.
        QImage typed;
        QList<QPoint> ink;
        QStringList read;
        auto twoLines = [&] {
            typed = shownOverClient();
            ink = pixelsWhere(typed, isInkRed);
            const QList<std::pair<QString, QRect>> lines = textLines(inkOnly(typed));
            read.clear();
            for (const auto& line : lines)
                read << line.first;
            return ink.size() > 200 && lines.size() == 2 && lines[0].first.contains(QStringLiteral("Hi")) &&
                   lines[1].first.contains(QStringLiteral("there")) &&
                   lines[1].second.top() > lines[0].second.center().y();
        };
        const bool typedTwoLines = QTest::qWaitFor(twoLines, 8000);
        saveScreen(QStringLiteral("text"));
        QVERIFY2(typedTwoLines, qPrintable(QString::number(ink.size()) + QStringLiteral(" ink: ") +
                                           read.join(QStringLiteral(" | "))));
        // Nothing reached the window below.
        QCOMPARE(pattern->keys(), 0);

        // Its menu's "Duplicate": both lines again, 16 right and down.
        const QRect text = boundsOf(ink);
        const QPoint step(16, 16);
        QVERIFY(shareAt(typed, ink, step, isInkRed) < 0.5);
        STEP(openMenu(client.topLeft() + text.center()));
        read.clear();
        const std::optional<QRect> duplicate = menuRow(L(QStringLiteral("present.menu.duplicate")), &read);
        QVERIFY2(duplicate, qPrintable(read.join(QStringLiteral(" | "))));
        input.click(duplicate->center());
        QTRY_VERIFY_WITH_TIMEOUT(!popupMenu(), 5000);
        QVERIFY(QTest::qWaitFor([&] { return shareAt(shownOverClient(), ink, step, isInkRed) > 0.9; }, 5000));
        saveScreen(QStringLiteral("duplicated"));

        // The copy's menu: the yellow swatch of its strip recolours the copy, not the text.
        STEP(openMenu(client.topLeft() + text.center() + step));
        const QRect menu = *popupMenu();
        saveScreen(QStringLiteral("strip"));
        QRect yellow;
        auto swatchShows = [&] {
            yellow = boundsOf(pixelsWhere(session->grabScreen(menu), isInkYellow));
            return yellow.width() >= 8 && yellow.width() <= 24;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(
            swatchShows(), qPrintable(QStringLiteral("%1x%2").arg(yellow.width()).arg(yellow.height())),
            5000);
        input.click(menu.topLeft() + yellow.center());
        QTRY_VERIFY_WITH_TIMEOUT(!popupMenu(), 5000);
        // The text's own top line and left column, which the copy and its outline never reach.
        QList<QPoint> uncovered;
        for (const QPoint& point : ink)
            if (point.y() < text.top() + 10 || point.x() < text.left() + 10)
                uncovered << point;
        QVERIFY(uncovered.size() > 20);
        QVERIFY(
            QTest::qWaitFor([&] { return shareAt(shownOverClient(), ink, step, isInkYellow) > 0.9; }, 5000));
        QVERIFY(shareAt(shownOverClient(), uncovered, QPoint(), isInkRed) > 0.9);
        saveScreen(QStringLiteral("recoloured"));

        // A picture file dragged from another program, whose window stays above the surface.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("dropped.png"));
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(droppedGreen);
        QVERIFY(picture.save(path));
        QProcess source;
        source.setProcessEnvironment(session->environment());
        source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        source.start(QCoreApplication::applicationFilePath(),
                     {QStringLiteral("--drag-source"), path, QStringLiteral("1080"), QStringLiteral("20"),
                      QStringLiteral("above")});
        QVERIFY(source.waitForStarted());
        QVERIFY(QTest::qWaitFor([&] { return source.canReadLine() || source.waitForReadyRead(50); }, 15000));
        const QList<QByteArray> ready = source.readLine().trimmed().split(' ');
        QCOMPARE(ready.value(0), QByteArray("ready"));
        const QPoint from(ready.value(1).toInt(), ready.value(2).toInt());
        const QPoint target = client.topLeft() + QPoint(560, 340);
        input.moveTo(from);
        QTest::qWait(100);
        input.button(1, true);
        // In small steps, letting both programs answer each other.
        for (int i = 1; i <= 30; ++i) {
            input.moveTo(from + (target - from) * i / 30);
            QTest::qWait(30);
        }
        input.moveTo(target);
        QTest::qWait(1000);
        input.button(1, false);
        QVERIFY(source.waitForReadyRead(10000));
        QCOMPARE(source.readLine().trimmed(), QByteArray("dropped 1"));
        // Centred where it was dropped, at its own size.
        QRect green;
        const bool landed = QTest::qWaitFor(
            [&] {
                green = boundsOf(pixelsWhere(shownOverClient(), isDroppedGreen));
                return qAbs(green.width() - 120) <= 2 && qAbs(green.height() - 80) <= 2;
            },
            10000);
        saveScreen(QStringLiteral("dropped"));
        QVERIFY2(landed, qPrintable(QStringLiteral("%1x%2").arg(green.width()).arg(green.height())));
        QVERIFY2((client.topLeft() + green.center() - target).manhattanLength() <= 3,
                 qPrintable(QStringLiteral("%1,%2").arg(green.center().x()).arg(green.center().y())));
        source.kill();
        source.waitForFinished(5000);
        STEP(endPresentation());
    }

    // Drawing with xcompmgr: the digit 2 switches the spotlight on, veiling the window below
    // all but round the pointer; 2 again takes the veil away.
    void digitTogglesTheSpotlight() {
        STEP(startDesktop(true, true));
        STEP(startPresentation());
        const QImage plain = expectedPattern(QRect(QPoint(), client.size()));
        QCOMPARE(shownOverClient(), plain);
        // Far from the pointer (the window's centre), and well inside the hole around it.
        const QPoint far(12, 12);
        const QPoint near = client.center() - client.topLeft() + QPoint(60, 0);
        const auto brightness = [](QRgb pixel) { return qRed(pixel) + qGreen(pixel) + qBlue(pixel); };
        const auto veiled = [&] {
            const QImage shown = shownOverClient();
            return brightness(shown.pixel(far)) < brightness(plain.pixel(far)) * 0.7 &&
                   shown.pixel(near) == plain.pixel(near);
        };
        session->input().type(QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(veiled(), 5000);
        saveScreen(QStringLiteral("spotlight"));
        session->input().type(QStringLiteral("2"));
        QTRY_VERIFY_WITH_TIMEOUT(shownOverClient() == plain, 5000);
        STEP(endPresentation());
    }
};

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--drag-source") == 0)
        return runDragSource(argc, argv);
    QApplication app(argc, argv);
    TestPresentationDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presentation_desktop.moc"
