// The real program on a desktop of its own (DesktopSession: Xvfb 1280x800, openbox, a private
// bus): its tray menu as a StatusNotifierItem host reads and clicks it over dbusmenu, its
// XEmbed icon in trayer, and captures started by hot key and from the menu.
#include "annotation/render/DropShadowDecorator.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "shared/localization/Localization.h"
#include "shared/localization/LocalizationManager.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QColorSpace>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <xcb/xcb.h>

namespace {

// Every pixel differs from every other: a crop shows where it came from.
QImage patternImage(QSize size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, 0x80 | ((x >> 8) << 4) | (y >> 8)));
    return image;
}

// Separators read "-".
QStringList labels(const QList<DBusMenuEntry>& entries) {
    QStringList result;
    for (const DBusMenuEntry& entry : entries)
        result << (entry.isSeparator() ? QStringLiteral("-") : entry.label());
    return result;
}

QString galleryPath(const QString& name) {
    QDir folder(QCoreApplication::applicationDirPath());
    folder.mkpath(QStringLiteral("tray-gallery"));
    return folder.filePath(QStringLiteral("tray-gallery/") + name);
}

QStringList captureFiles(const DesktopSession& session) {
    static const QRegularExpression name(
        QStringLiteral("^Brenza Screenshot \\d{4}-\\d{2}-\\d{2} at \\d{2}\\.\\d{2}\\.\\d{2}\\.png$"));
    QStringList files;
    const QStringList entries = QDir(session.capturesFolder()).entryList(QDir::Files, QDir::Time);
    for (const QString& file : entries)
        if (name.match(file).hasMatch())
            files << file;
    return files;
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Screenshots from earlier sessions, a minute apart in their modification times; their
// names, newest first.
QStringList seedCaptures(const DesktopSession& session, int count) {
    QDir folder(session.capturesFolder());
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    QImage image(8, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QDateTime first(QDate(2026, 1, 5), QTime(9, 0), Qt::UTC);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        const QDateTime taken = first.addSecs(60 * i);
        const QString name = QStringLiteral("Brenza Screenshot %1.png")
                                 .arg(taken.toString(QStringLiteral("yyyy-MM-dd 'at' HH.mm.ss")));
        QFile file(folder.filePath(name));
        if (!image.save(&file, "PNG") || !file.setFileTime(taken, QFileDevice::FileModificationTime))
            return {};
        names.prepend(name);
    }
    return names;
}

bool processGone(qint64 pid) {
    return ::kill(static_cast<pid_t>(pid), 0) == -1 && errno == ESRCH;
}

} // namespace

class TestStatusTray : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;

    void startDesktop(DesktopSession::Tray tray = DesktopSession::Tray::statusNotifierHost,
                      const QVariantMap& defaults = {}) {
        DesktopSession::Options options;
        options.tray = tray;
        options.defaults.insert(defaults);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
    }

    // Captures compared with the screen: no drop shadow round them.
    void startCaptureDesktop() {
        STEP(startDesktop(DesktopSession::Tray::statusNotifierHost,
                          {{ScreenshotDropShadow::settingKey, false}}));
        STEP(startProgram());
    }

    void startProgram() { QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error())); }

    DBusMenuEntry readMenu() {
        QString error;
        const std::optional<DBusMenuEntry> menu = session->trayMenu(&error);
        if (!menu) {
            QTest::qFail(qPrintable(QStringLiteral("the menu cannot be read: ") + error), __FILE__, __LINE__);
            return {};
        }
        return *menu;
    }

    void clickItem(const QString& label) {
        QString error;
        QVERIFY2(session->clickTrayMenu(label, &error), qPrintable(error));
    }

    void expectExitCode(int code) {
        const std::optional<int> exit = session->waitForProgramExit();
        QVERIFY2(exit.has_value(), session->programErrors().right(3000).constData());
        QVERIFY2(*exit == code, session->programErrors().right(3000).constData());
    }

    // Waits for the next capture file beside `known`; its name.
    QString waitForNewCapture(const QStringList& known) {
        QString added;
        (void)QTest::qWaitFor(
            [&] {
                for (const QString& file : captureFiles(*session))
                    if (!known.contains(file))
                        added = file;
                return !added.isEmpty();
            },
            15000);
        return added;
    }

    // The file and the clipboard hold the same PNG.
    void expectOnClipboard(const QString& file) {
        const QByteArray bytes = fileBytes(QDir(session->capturesFolder()).filePath(file));
        QVERIFY(!bytes.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(session->clipboard(QStringLiteral("image/png")), bytes, 5000);
    }

    // The labels of the recent-captures submenu as the host reads it; none without one.
    std::optional<QStringList> recentMenu() {
        const std::optional<DBusMenuEntry> menu = session->trayMenu();
        if (!menu)
            return std::nullopt;
        const DBusMenuEntry* recent = menu->find(L("brenza.menu.recent"));
        if (!recent)
            return std::nullopt;
        return labels(recent->visibleChildren());
    }

    // Waits for the recent-captures submenu to list `files`, then the way to the folder.
    void expectRecentMenu(const QStringList& files) {
        const QStringList expected = files + QStringList{QStringLiteral("-"), L("brenza.menu.revealFolder")};
        std::optional<QStringList> shown;
        (void)QTest::qWaitFor([&] { return (shown = recentMenu()) == expected; }, 10000);
        QVERIFY2(shown.has_value(), "the menu has no recent captures");
        QCOMPARE(*shown, expected);
    }

private slots:
    void cleanup() { session.reset(); }

    // What a panel shows: the items of the model in order with their keys in the desktop's
    // form, toggles and disabled items as they are.
    void menuOverDBus() {
        STEP(startDesktop());
        STEP(startProgram());
        const DBusMenuEntry menu = readMenu();
        STEP(void());
        const QList<DBusMenuEntry> items = menu.visibleChildren();
        const QStringList shown = labels(items);
        QStringList expected{L("menu.screenshot"),
                             L("menu.screenshotFull"),
                             LCount("menu.screenshotDelayed", 5),
                             L("menu.scrollCapture"),
                             L("menu.captureText"),
                             "-",
                             L("menu.record"),
                             L("menu.recordFull"),
                             L("menu.recordAudio"),
                             L("menu.present"),
                             "-",
                             L("menu.pinClipboard"),
                             L("menu.hideStickers"),
                             "-",
                             L("library.title"),
                             "-",
                             L("onboarding.menu"),
                             L("menu.settings"),
                             L("menu.quit")};
        // Region translation is offered only where a language pair is installed.
        if (shown.contains(L("menu.translateRegion")))
            expected.insert(5, L("menu.translateRegion"));
        QCOMPARE(shown, expected);

        auto item = [&](const QString& label) {
            const DBusMenuEntry* entry = menu.find(label);
            return entry ? *entry : DBusMenuEntry();
        };
        QCOMPARE(items.first().shortcutText(), QStringLiteral("Ctrl+Shift+2"));
        QCOMPARE(item(L("menu.record")).shortcutText(), QStringLiteral("Super+Shift+2"));
        QCOMPARE(item(L("menu.quit")).shortcutText(), QStringLiteral("Ctrl+Q"));
        QCOMPARE(item(L("menu.settings")).shortcutText(), QStringLiteral("Ctrl+,"));
        QCOMPARE(item(L("menu.captureText")).shortcutText(), QString());
        QCOMPARE(item(L("menu.scrollCapture")).shortcutText(), QString());
        // No stickers: the sticker item is an unchecked toggle that cannot be chosen.
        const DBusMenuEntry stickers = item(L("menu.hideStickers"));
        QVERIFY(!stickers.enabled());
        QCOMPARE(stickers.toggleType(), QStringLiteral("checkmark"));
        QCOMPARE(stickers.toggleState(), 0);
        QCOMPARE(item(L("menu.present")).toggleState(), 0);
        QVERIFY(item(L("menu.quit")).enabled());
    }

    // The interface language stored before the first start: every item of the menu reads as
    // that language's table has it, none as English.
    void menuInTheChosenLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::newRow("German") << QStringLiteral("de");
        QTest::newRow("Japanese") << QStringLiteral("ja");
    }
    void menuInTheChosenLanguage() {
        QFETCH(QString, language);
        STEP(startDesktop(DesktopSession::Tray::statusNotifierHost,
                          {{QStringLiteral("appLanguage"), language}}));
        STEP(startProgram());
        LocalizationManager table;
        table.apply(fromRawValue<AppLanguage>(language).value());
        QVERIFY(table.tableSource().endsWith(language + QStringLiteral(".json")));
        const QStringList keys{"menu.screenshot",    "menu.screenshotFull",
                               "menu.scrollCapture", "menu.captureText",
                               "menu.record",        "menu.recordFull",
                               "menu.recordAudio",   "menu.present",
                               "menu.pinClipboard",  "menu.hideStickers",
                               "library.title",      "onboarding.menu",
                               "menu.settings",      "menu.quit"};
        QStringList expected;
        for (const QString& key : keys) {
            expected << table.string(key);
            QVERIFY2(expected.last() != L(key), qPrintable(key));
        }
        expected.insert(2, table.countedString(QStringLiteral("menu.screenshotDelayed"), 5));
        const QStringList shown = labels(readMenu().visibleChildren());
        STEP(void());
        QStringList items = shown;
        items.removeAll(QStringLiteral("-"));
        items.removeAll(table.string(QStringLiteral("menu.translateRegion")));
        QCOMPARE(items, expected);
    }

    // Ctrl+Shift+2 held by another client before the program starts: the first item says
    // so and shows no key, and the launch log names the action.
    void takenKeyMarksTheItem() {
        STEP(startDesktop());
        QVERIFY(session->grabKeyAsAnotherClient('2', XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT));
        STEP(startProgram());
        const DBusMenuEntry menu = readMenu();
        STEP(void());
        const DBusMenuEntry first = menu.visibleChildren().value(0);
        QCOMPARE(first.label(), L("brenza.menu.conflicted", L("menu.screenshot")));
        QVERIFY(first.shortcut().isEmpty());
        QVERIFY(!first.properties.contains(QStringLiteral("shortcut")));
        QVERIFY2(session->launchLog().contains(QStringLiteral("[hotkey] taken by another app: screenshot\n")),
                 qPrintable(session->launchLog().right(2000)));
    }

    // The host's click on Quit ends the program cleanly, its item leaves the tray, and once
    // the session is over nothing it started is left running.
    void quitFromTheHost() {
        QList<qint64> started;
        {
            STEP(startDesktop());
            STEP(startProgram());
            STEP(clickItem(L("menu.quit")));
            STEP(expectExitCode(0));
            QTRY_VERIFY(session->trayHost()->items().isEmpty());
            started = session->processIds();
            session.reset();
        }
        // Xvfb, openbox, the bus and the program.
        QCOMPARE(started.size(), qsizetype(4));
        for (const qint64 pid : started)
            QVERIFY2(processGone(pid), qPrintable(QString::number(pid)));
    }

    // Without a StatusNotifierItem host the icon docks in an XEmbed tray; a click on it opens
    // the program's menu at the pointer, whose last item quits.
    void xembedIconOpensTheMenu() {
        STEP(startDesktop(DesktopSession::Tray::xembed));
        STEP(startProgram());
        std::optional<QRect> icon;
        QTRY_VERIFY_WITH_TIMEOUT((icon = session->xembedIconGeometry()).has_value(), 10000);
        QVERIFY2(icon->width() >= 16 && icon->height() >= 16,
                 qPrintable(QStringLiteral("%1x%2").arg(icon->width()).arg(icon->height())));
        QVERIFY(!session->programPopupMenu());
        QVERIFY(session->grabScreen(icon->adjusted(-4, -4, 4, 4))
                    .save(galleryPath(QStringLiteral("icon-xembed.png"))));
        session->input().click(icon->center());
        std::optional<QRect> popup;
        QTRY_VERIFY_WITH_TIMEOUT((popup = session->programPopupMenu()).has_value(), 5000);
        // Twenty-two rows at most, nineteen of them items: far taller than wide.
        QVERIFY2(popup->height() > 300 && popup->height() > popup->width(),
                 qPrintable(QStringLiteral("%1x%2").arg(popup->width()).arg(popup->height())));
        // At the pointer, moved only as far as the screen's edge needs.
        QVERIFY(popup->adjusted(-2, -2, 2, 2).contains(icon->center()));
        QTest::qWait(300);
        const QImage shot = session->grabScreen(*popup);
        QVERIFY(!shot.isNull());
        QVERIFY(shot.save(galleryPath(QStringLiteral("menu-xembed.png"))));
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3)
                colours.insert(shot.pixel(x, y));
        QVERIFY2(colours.size() > 8, "the menu shows no text");
        // From the top, Up wraps to the last item: Quit.
        session->input().tap(XTestInput::up);
        session->input().tap(XTestInput::returnKey);
        STEP(expectExitCode(0));
    }

    // A tray that comes up after the program still gets its icon.
    void trayAppearingLater() {
        // The guide a start without a tray shows once has been seen: its frame is no icon.
        STEP(startDesktop(DesktopSession::Tray::none,
                          {{QStringLiteral("brenza.welcomeShownWithoutTray"), true}}));
        STEP(startProgram());
        QTest::qWait(500);
        QVERIFY(!session->xembedIconGeometry());
        QVERIFY2(session->startXEmbedTray(), qPrintable(session->error()));
        QTRY_VERIFY_WITH_TIMEOUT(session->xembedIconGeometry().has_value(), 10000);
    }

    // Ctrl+Shift+2, a drag over the rectangle and Return; the new capture file's name.
    void captureRegionByHotKey(const QRect& dragged, QString* file) {
        const QStringList before = captureFiles(*session);
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        // The overlay covers the screen once it is up.
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(QRect(0, 0, 1280, 800)),
                                 5000);
        QTest::qWait(200);
        session->input().drag(dragged.topLeft(),
                              dragged.topLeft() + QPoint(dragged.width(), dragged.height()));
        QTest::qWait(300);
        session->input().tap(XTestInput::returnKey);
        *file = waitForNewCapture(before);
        QVERIFY2(!file->isEmpty(), "no capture file");
    }

    // Ctrl+Shift+2, a drag over a window and Return: the region as a PNG in the captures
    // folder and on the clipboard.
    void hotKeyRegionCapture() {
        STEP(startCaptureDesktop());
        const std::optional<QRect> window =
            session->showImageWindow(patternImage(QSize(400, 300)), QPoint(300, 200));
        QVERIFY(window);
        const QRect dragged(window->topLeft() + QPoint(40, 30), QSize(220, 150));
        const QImage expected = session->grabScreen(dragged);
        QString file;
        STEP(captureRegionByHotKey(dragged, &file));
        QImage png(QDir(session->capturesFolder()).filePath(file));
        png = png.convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(png.size(), dragged.size());
        // Equal to the screen there, apart from the rounded corners.
        const int w = png.width(), h = png.height();
        const int corner = 8;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if ((x < corner || x >= w - corner) && (y < corner || y >= h - corner))
                    continue;
                if ((png.pixel(x, y) | 0xff000000) != (expected.pixel(x, y) | 0xff000000))
                    QFAIL(qPrintable(QStringLiteral("pixel %1,%2 is %3, not %4")
                                         .arg(x)
                                         .arg(y)
                                         .arg(png.pixel(x, y), 8, 16)
                                         .arg(expected.pixel(x, y), 8, 16)));
            }
        STEP(expectOnClipboard(file));
    }

    void escapeDeselectsBeforeItCancels_data() {
        QTest::addColumn<bool>("escapeAgain");
        QTest::newRow("Escape, then Return keeps the drawing") << false;
        QTest::newRow("Escape again cancels") << true;
    }
    // A rectangle drawn over the region stays selected and the hints offer Escape to
    // deselect it: Escape deselects and the capture goes on with the drawing; only an Escape
    // with nothing selected cancels.
    void escapeDeselectsBeforeItCancels() {
        QFETCH(bool, escapeAgain);
        STEP(startCaptureDesktop());
        const std::optional<QRect> window =
            session->showImageWindow(patternImage(QSize(600, 500)), QPoint(300, 100));
        QVERIFY(window);
        const QRect dragged(window->topLeft() + QPoint(40, 30), QSize(300, 220));
        const QRect drawn(dragged.topLeft() + QPoint(60, 50), QSize(140, 90));
        const QImage pattern = session->grabScreen(drawn);
        const QStringList before = captureFiles(*session);
        XTestInput& input = session->input();
        input.chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_VERIFY_WITH_TIMEOUT(session->programOverrideRedirectWindows().contains(session->screenRect()),
                                 5000);
        QTest::qWait(200);
        input.drag(dragged.topLeft(), dragged.bottomRight() + QPoint(1, 1));
        // The editor opens over the region with its toolbar below it, dark where the dimmed
        // picture is bright in blue; a drawing tool opens the toolbar's style row under it.
        const auto dark = [&](const QRect& area) {
            const QImage band = session->grabScreen(area);
            int count = 0;
            for (int y = 0; y < band.height(); ++y)
                for (int x = 0; x < band.width(); ++x) {
                    const QRgb pixel = band.pixel(x, y);
                    count += qMax(qMax(qRed(pixel), qGreen(pixel)), qBlue(pixel)) < 60;
                }
            return count * 5 >= band.width() * band.height() * 4;
        };
        const QRect toolbarRow(dragged.center().x() - 100, dragged.bottom() + 40, 200, 10);
        const QRect styleRow(dragged.center().x() - 100, dragged.bottom() + 56, 200, 4);
        QTRY_VERIFY_WITH_TIMEOUT(dark(toolbarRow), 5000);
        QVERIFY(!dark(styleRow));
        // R, the rectangle tool, typed the moment the editor shows: the canvas has the keys.
        input.tap('r');
        QTRY_VERIFY_WITH_TIMEOUT(dark(styleRow), 5000);
        input.drag(drawn.topLeft(), drawn.bottomRight());
        // Drawn, it is selected: a white handle on its corner.
        const auto handleOnTheCorner = [&] {
            return (session->grabScreen(QRect(drawn.topLeft(), QSize(1, 1))).pixel(0, 0) | 0xff000000) ==
                   0xffffffff;
        };
        QTRY_VERIFY_WITH_TIMEOUT(handleOnTheCorner(), 5000);
        QVERIFY(session->keyboardGrabbed());

        input.tap(XTestInput::escape);
        // Its handles go; the overlay stays, with the keyboard.
        QTRY_VERIFY_WITH_TIMEOUT(!handleOnTheCorner(), 5000);
        QTest::qWait(300);
        QVERIFY(session->programOverrideRedirectWindows().contains(session->screenRect()));
        QVERIFY(session->keyboardGrabbed());
        QCOMPARE(captureFiles(*session), before);

        if (escapeAgain) {
            input.tap(XTestInput::escape);
            QTRY_VERIFY_WITH_TIMEOUT(
                !session->programOverrideRedirectWindows().contains(session->screenRect()), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(!session->keyboardGrabbed(), 5000);
            QCOMPARE(captureFiles(*session), before);
            return;
        }
        input.tap(XTestInput::returnKey);
        const QString file = waitForNewCapture(before);
        QVERIFY2(!file.isEmpty(), "no capture file");
        const QImage png =
            QImage(QDir(session->capturesFolder()).filePath(file)).convertToFormat(QImage::Format_RGB32);
        QCOMPARE(png.size(), dragged.size());
        // The drawing is in it.
        const QPoint edge(drawn.center().x(), drawn.top());
        const QPoint inCapture = edge - dragged.topLeft();
        QVERIFY(png.pixel(inCapture) != (pattern.pixel(edge - drawn.topLeft()) | 0xff000000));
    }

    // With the drop shadow on, the file is the region inside its shadow, and the clipboard
    // holds the very bytes of the file.
    void hotKeyRegionCaptureWithShadow() {
        STEP(startDesktop(DesktopSession::Tray::statusNotifierHost,
                          {{ScreenshotDropShadow::settingKey, true}}));
        STEP(startProgram());
        const std::optional<QRect> window =
            session->showImageWindow(patternImage(QSize(400, 300)), QPoint(300, 200));
        QVERIFY(window);
        const QRect dragged(window->topLeft() + QPoint(40, 30), QSize(220, 150));
        const QImage expected = session->grabScreen(dragged);
        QString file;
        STEP(captureRegionByHotKey(dragged, &file));
        QImage png(QDir(session->capturesFolder()).filePath(file));
        png = png.convertToFormat(QImage::Format_ARGB32);
        const DropShadowDecorator::Insets insets = DropShadowDecorator::Style::screenshot().insets();
        const int left = int(std::ceil(insets.left)), top = int(std::ceil(insets.top));
        QCOMPARE(png.size(), dragged.size() + QSize(left + int(std::ceil(insets.right)),
                                                    top + int(std::ceil(insets.bottom))));
        QCOMPARE(qAlpha(png.pixel(0, 0)), 0);
        // The region's middle, away from its rounded corners, as the screen showed it.
        for (const QPoint p : {QPoint(110, 75), QPoint(20, 75), QPoint(200, 20)})
            QCOMPARE(png.pixel(p + QPoint(left, top)) | 0xff000000, expected.pixel(p) | 0xff000000);
        STEP(expectOnClipboard(file));
    }

    // The host's click on the full-screen item: after the menu's 0.2 s, the whole screen.
    void fullScreenItem() {
        STEP(startCaptureDesktop());
        const std::optional<QRect> window =
            session->showImageWindow(patternImage(QSize(300, 200)), QPoint(100, 100));
        QVERIFY(window);
        const QImage expected = session->grabScreen();
        const QStringList before = captureFiles(*session);
        QElapsedTimer clock;
        clock.start();
        STEP(clickItem(L("menu.screenshotFull")));
        const QString file = waitForNewCapture(before);
        QVERIFY2(!file.isEmpty(), "no capture file");
        QVERIFY(clock.elapsed() >= 200);
        QImage png(QDir(session->capturesFolder()).filePath(file));
        QCOMPARE(png.size(), QSize(1280, 800));
        // The test window is in it where it was on the screen.
        QImage inside = png.copy(window->adjusted(20, 20, -20, -20)).convertToFormat(QImage::Format_RGB32);
        // The file says it is sRGB, the grab says nothing: the pixels alone are compared.
        inside.setColorSpace(QColorSpace());
        QCOMPARE(inside,
                 expected.copy(window->adjusted(20, 20, -20, -20)).convertToFormat(QImage::Format_RGB32));
        STEP(expectOnClipboard(file));
    }

    // Two captures later the recent submenu lists both, newest first, then the reveal item.
    void recentCapturesInTheMenu() {
        STEP(startCaptureDesktop());
        QStringList taken;
        for (int i = 0; i < 2; ++i) {
            // File names tell seconds apart.
            if (i > 0)
                QTest::qWait(1100);
            STEP(clickItem(L("menu.screenshotFull")));
            const QString file = waitForNewCapture(taken);
            QVERIFY2(!file.isEmpty(), "no capture file");
            taken.prepend(file);
        }
        const DBusMenuEntry menu = readMenu();
        STEP(void());
        const DBusMenuEntry* recent = menu.find(L("brenza.menu.recent"));
        QVERIFY(recent);
        QVERIFY(recent->hasSubmenu());
        QCOMPARE(labels(recent->visibleChildren()),
                 (QStringList{taken.at(0), taken.at(1), QStringLiteral("-"), L("brenza.menu.revealFolder")}));
    }

    // Captures of earlier sessions are in the menu from the start: the newest ten, newest first.
    void recentCapturesAfterARestart() {
        STEP(startDesktop());
        const QStringList seeded = seedCaptures(*session, 12);
        QCOMPARE(seeded.size(), qsizetype(12));
        STEP(startProgram());
        STEP(expectRecentMenu(seeded.mid(0, 10)));
    }

    // On a desktop where nothing opens folders, "Show Captures Folder" says so in a toast low
    // in the middle of the screen, naming the folder, and logs one line rather than xdg-open's
    // whole search.
    void revealFolderWithoutAFileManagerSaysSo() {
        QProcess query;
        query.start(QStringLiteral("xdg-mime"),
                    {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("inode/directory")});
        if (!query.waitForFinished(10000) || !query.readAllStandardOutput().trimmed().isEmpty())
            QSKIP("this machine has a file manager, or no xdg-mime");
        STEP(startDesktop());
        const QStringList seeded = seedCaptures(*session, 2);
        STEP(startProgram());
        STEP(expectRecentMenu(seeded));
        const QList<QRect> before = session->programOverrideRedirectWindows();
        STEP(clickItem(L("brenza.menu.revealFolder")));
        const QByteArray logged =
            "files: nothing opened " + session->capturesFolder().toUtf8() + ": xdg-open";
        QTRY_VERIFY_WITH_TIMEOUT(session->programErrors().contains(logged), 15000);
        const QRect screen = session->screenRect();
        const auto toast = [&]() -> std::optional<QRect> {
            for (const QRect& rect : session->programOverrideRedirectWindows())
                if (!before.contains(rect) && rect.height() < 120 &&
                    qAbs(rect.center().x() - screen.center().x()) < 20 &&
                    rect.top() > screen.height() * 3 / 4)
                    return rect;
            return std::nullopt;
        };
        QTRY_VERIFY_WITH_TIMEOUT(toast().has_value(), 5000);
        if (const QString shot = qEnvironmentVariable("BRENZA_TEST_SCREENSHOT"); !shot.isEmpty())
            session->grabScreen().save(shot);
        QCOMPARE(session->programErrors().count("xdg-open"), qsizetype(1));
    }

    // A capture beyond the library's limit sends the oldest to the trash, and the menu lists
    // only what is left.
    void retentionLimitTrimsTheMenu() {
        STEP(startDesktop(DesktopSession::Tray::statusNotifierHost,
                          {{QStringLiteral("captureLibraryLimit"), 5}}));
        const QStringList seeded = seedCaptures(*session, 12);
        QCOMPARE(seeded.size(), qsizetype(12));
        STEP(startProgram());
        STEP(clickItem(L("menu.screenshotFull")));
        const QString file = waitForNewCapture(seeded);
        QVERIFY2(!file.isEmpty(), "no capture file");
        const QStringList kept = QStringList{file} + seeded.mid(0, 4);
        STEP(expectRecentMenu(kept));
        const auto inFolder = [&] {
            const QStringList files = captureFiles(*session);
            return QSet<QString>(files.begin(), files.end());
        };
        QTRY_COMPARE(inFolder(), QSet<QString>(kept.begin(), kept.end()));
    }
};

int main(int argc, char** argv) {
    // Each case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestStatusTray test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_status_tray.moc"
