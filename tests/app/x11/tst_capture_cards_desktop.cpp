// The real program's capture cards on a desktop of its own (Xvfb 1440x900, openbox, no
// compositor, a private bus): where the cards stack, how they leave by themselves, what a
// click, the reveal and trash buttons and a swipe do, and that captures leave them out.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/TestSteps.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>

namespace {

constexpr QSize cardSize(196, 138);
constexpr QPoint newestCard(1224, 742);
constexpr xcb_keysym_t returnKey = 0xff0d;

// The centre of the button at `index` in a row of `count` (24-point buttons 5 apart,
// centred, 9 above the bottom edge) on the newest card.
QPoint actionButton(int index, int count) {
    const int row = count * 24 + (count - 1) * 5;
    return newestCard + QPoint((196 - row) / 2 + index * 29 + 12, 138 - 9 - 12);
}

// Pixels of `picture` in `rect` that differ from `desktop`, whose top-left is at `origin`.
int differingPixels(const QImage& picture, const QImage& desktop, QPoint origin, const QRect& rect) {
    int differing = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            if (picture.pixel(x, y) != desktop.pixel(x - origin.x(), y - origin.y()))
                ++differing;
    return differing;
}

bool writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

} // namespace

// The desktop's file manager as the test plays it on the session's bus.
class FileManagerStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    QStringList shown;
public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        Q_UNUSED(startupId);
        shown << uris;
    }
};

class TestCaptureCardsDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;

    void startProgram(const QVariantMap& defaults = {}) {
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        options.defaults.insert(defaults);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        // Away from where the cards go.
        session->input().moveTo(QPoint(20, 20));
    }

    // The program's card windows, top to bottom.
    QList<QRect> cards() const {
        QList<QRect> found;
        for (const QRect& rect : session->programOverrideRedirectWindows())
            if (rect.size() == cardSize)
                found << rect;
        std::sort(found.begin(), found.end(), [](const QRect& a, const QRect& b) { return a.y() < b.y(); });
        return found;
    }

    // A full-screen capture from the tray menu; waits for its file.
    void capture() {
        const qsizetype before = QDir(session->capturesFolder()).entryList(QDir::Files).size();
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.screenshotFull"), &error), qPrintable(error));
        QTRY_VERIFY_WITH_TIMEOUT(QDir(session->capturesFolder()).entryList(QDir::Files).size() > before,
                                 15000);
    }

    // The newest capture file's path.
    QString newestCapture() const {
        const QDir folder(session->capturesFolder());
        const QStringList files = folder.entryList(QDir::Files, QDir::Time);
        return files.isEmpty() ? QString() : folder.filePath(files.first());
    }

    // A capture whose card waits under the pointer with its buttons showing.
    void captureAndHover() {
        STEP(capture());
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({742}), 5000);
        // Text recognition may add its buttons: give it its time first.
        QTest::qWait(1500);
        session->input().moveTo(newestCard + QPoint(98, 40));
        QTest::qWait(400);
    }

    static QList<QRect> column(const QList<int>& ys) {
        QList<QRect> rects;
        for (int y : ys)
            rects << QRect(QPoint(1224, y), cardSize);
        return rects;
    }

private slots:
    void cleanup() { session.reset(); }

    // Three captures stack three cards up from the bottom-right corner; a fourth keeps three.
    void threeCardsStack() {
        // Long enough that the first card stays while a loaded machine takes the other three.
        STEP(startProgram({{QStringLiteral("captureCardDismissSeconds"), 60}}));
        for (int i = 0; i < 3; ++i) {
            // File names tell seconds apart.
            if (i > 0)
                QTest::qWait(1100);
            STEP(capture());
            QTRY_COMPARE_WITH_TIMEOUT(cards().size(), qsizetype(i + 1), 5000);
        }
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({446, 594, 742}), 5000);
        QTest::qWait(1100);
        STEP(capture());
        QTest::qWait(1000);
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({446, 594, 742}), 5000);
    }

    // A full-screen capture from the tray while the cards of earlier captures are up: where
    // the cards stand, the picture shows what is beneath them, and the cards come back.
    void fullScreenLeavesTheCardsOut() {
        STEP(startProgram({{QStringLiteral("captureCardDismissSeconds"), 60}}));
        // A patterned window beneath the card column: the desktop's pixels there are known.
        QImage desktop(420, 620, QImage::Format_RGB32);
        for (int y = 0; y < desktop.height(); ++y)
            for (int x = 0; x < desktop.width(); ++x)
                desktop.setPixel(x, y, qRgb((x * 7) & 0xff, (y * 5) & 0xff, ((x + y) * 3) & 0xff));
        const std::optional<QRect> shown = session->showImageWindow(desktop, QPoint(1015, 275));
        QVERIFY(shown);
        STEP(capture());
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({742}), 5000);
        // The card is on the screen before the next capture.
        QVERIFY(differingPixels(session->grabScreen(), desktop, shown->topLeft(), column({742}).first()) > 0);
        for (const QList<int>& standing : {QList<int>{742}, QList<int>{594, 742}}) {
            QTest::qWait(1100);
            STEP(capture());
            QTRY_COMPARE_WITH_TIMEOUT(cards().size(), standing.size() + 1, 5000);
            const QImage picture = QImage(newestCapture()).convertToFormat(QImage::Format_RGB32);
            QCOMPARE(picture.size(), QSize(1440, 900));
            for (const QRect& card : column(standing)) {
                QVERIFY(shown->contains(card));
                const int differing = differingPixels(picture, desktop, shown->topLeft(), card);
                QVERIFY2(differing == 0,
                         qPrintable(QStringLiteral("%1 pixels of the card at y %2 in the picture")
                                        .arg(differing)
                                        .arg(card.y())));
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({446, 594, 742}), 5000);
    }

    // With two seconds set, a card leaves after about two; not while the pointer rests on
    // it, and then only once the pointer has left.
    void cardLeavesByItself() {
        STEP(startProgram({{QStringLiteral("captureCardDismissSeconds"), 2}}));
        STEP(capture());
        QTRY_COMPARE_WITH_TIMEOUT(cards().size(), qsizetype(1), 5000);
        QElapsedTimer clock;
        clock.start();
        QTRY_COMPARE_WITH_TIMEOUT(cards().size(), qsizetype(0), 6000);
        QVERIFY2(clock.elapsed() >= 1500, qPrintable(QString::number(clock.elapsed())));

        QTest::qWait(1100);
        STEP(capture());
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({742}), 5000);
        session->input().moveTo(QPoint(1224 + 20, 742 + 20));
        QTest::qWait(3500);
        QCOMPARE(cards().size(), qsizetype(1));
        session->input().moveTo(QPoint(20, 20));
        clock.restart();
        QTRY_COMPARE_WITH_TIMEOUT(cards().size(), qsizetype(0), 6000);
        QVERIFY2(clock.elapsed() >= 1000, qPrintable(QString::number(clock.elapsed())));
    }

    // A click on the face opens the file with its default application through xdg-open:
    // a handler of the test's own, the default for PNG in the private XDG folders.
    void clickOpensTheFile() {
        STEP(startProgram({{QStringLiteral("captureCardDismissSeconds"), 60}}));
        const QString record = session->home() + QStringLiteral("/opened.txt");
        const QString handler = session->home() + QStringLiteral("/record-open.sh");
        QVERIFY(writeFile(handler, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.toUtf8() + "'\n"));
        QVERIFY(QFile::setPermissions(handler, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(QDir().mkpath(session->dataHome() + QStringLiteral("/applications")));
        QVERIFY(writeFile(session->dataHome() + QStringLiteral("/applications/brenza-test-open.desktop"),
                          "[Desktop Entry]\nType=Application\nName=Record\nMimeType=image/png;\nExec=" +
                              handler.toUtf8() + " %f\n"));
        QVERIFY(writeFile(session->configHome() + QStringLiteral("/mimeapps.list"),
                          "[Default Applications]\nimage/png=brenza-test-open.desktop\n"));
        STEP(capture());
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({742}), 5000);
        const QString file = newestCapture();
        session->input().click(newestCard + QPoint(98, 40));
        QFile recorded(record);
        QTRY_VERIFY_WITH_TIMEOUT(recorded.exists(), 10000);
        QTRY_COMPARE_WITH_TIMEOUT(
            [&] {
                recorded.open(QIODevice::ReadOnly);
                const QString text = QString::fromUtf8(recorded.readAll()).trimmed();
                recorded.close();
                return text;
            }(),
            file, 5000);
        // Opening leaves the card.
        QCOMPARE(cards().size(), qsizetype(1));
    }

    // The reveal button asks the file manager on the session bus to show the file.
    void revealAsksTheFileManager() {
        STEP(startProgram({{QStringLiteral("captureCardDismissSeconds"), 60}}));
        QDBusConnection bus =
            QDBusConnection::connectToBus(session->busAddress(), QStringLiteral("filemanager"));
        QVERIFY(bus.isConnected());
        FileManagerStandIn fileManager;
        QVERIFY(bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fileManager,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        STEP(captureAndHover());
        const QString file = newestCapture();
        // copy, edit, pin, reveal, delete
        session->input().click(actionButton(3, 5));
        QTRY_COMPARE_WITH_TIMEOUT(
            fileManager.shown, QStringList{QString::fromUtf8(QUrl::fromLocalFile(file).toEncoded())}, 5000);
        QCOMPARE(cards().size(), qsizetype(1));
        QDBusConnection::disconnectFromBus(QStringLiteral("filemanager"));
    }

    // The trash button asks; Return confirms, and the file lands in the home trash with
    // its record, and the card goes.
    void trashThenReturn() {
        STEP(startProgram({{QStringLiteral("captureCardDismissSeconds"), 60}}));
        STEP(captureAndHover());
        const QString file = newestCapture();
        const QString name = QFileInfo(file).fileName();
        session->input().click(actionButton(4, 5));
        QTest::qWait(800);
        QVERIFY(QFile::exists(file));
        session->input().tap(returnKey);
        const QString trash = session->dataHome() + QStringLiteral("/Trash");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(trash + QStringLiteral("/files/") + name), 5000);
        QVERIFY(QFile::exists(trash + QStringLiteral("/info/") + name + QStringLiteral(".trashinfo")));
        QVERIFY(!QFile::exists(file));
        QTRY_COMPARE_WITH_TIMEOUT(cards().size(), qsizetype(0), 5000);
    }

    // A 100-point swipe towards the screen edge takes the card off.
    void swipeRemovesTheCard() {
        STEP(startProgram({{QStringLiteral("captureCardDismissSeconds"), 60}}));
        STEP(capture());
        QTRY_COMPARE_WITH_TIMEOUT(cards(), column({742}), 5000);
        const QPoint from = newestCard + QPoint(60, 40);
        // The swipe begins past 6 points and measures from there: begin it, let the card
        // take its anchor, then go on 100 points at a hand's pace.
        XTestInput& input = session->input();
        input.moveTo(from);
        input.button(1, true);
        input.moveInSteps(from, from + QPoint(10, 0), 2);
        input.sync();
        QTest::qWait(300);
        for (int step = 1; step <= 20; ++step) {
            input.moveTo(from + QPoint(10 + 5 * step, 0));
            input.sync();
            QTest::qWait(16);
        }
        input.button(1, false);
        input.sync();
        QTRY_COMPARE_WITH_TIMEOUT(cards().size(), qsizetype(0), 5000);
        // The file stays.
        QVERIFY(QFile::exists(newestCapture()));
    }
};

int main(int argc, char** argv) {
    // Each case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestCaptureCardsDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capture_cards_desktop.moc"
