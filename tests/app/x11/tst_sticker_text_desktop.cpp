// The real program's text sticker on a desktop of its own (Xvfb, openbox, a private bus
// with a tray host), without and with a compositing manager, driven by XTEST alone: text
// put on the clipboard by xclip and pinned from the tray's "Pin Clipboard" becomes a text
// sticker one line tall; a double-click on it starts editing, typed keys go into the text (read back
// through the clipboard), Escape ends editing so that "=" zooms again; a drag at its right
// edge band resizes it and folds the zoom into the type, so that the text keeps its zoomed
// size and "1" (actual size) no longer shrinks it.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr xcb_keysym_t escapeKey = 0xff1b;

// The height of the first run of rows with ink that differs from the card's plate: the one
// line of text at the top (the zoom read-out shows lower, in the middle).
int inkHeight(const QImage& card) {
    const QImage image = card.convertToFormat(QImage::Format_RGB32);
    const QRgb plate = image.pixel(6, image.height() - 6);
    const auto inked = [&](int y) {
        for (int x = 4; x < image.width() - 8; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (std::abs(qRed(pixel) - qRed(plate)) + std::abs(qGreen(pixel) - qGreen(plate)) +
                    std::abs(qBlue(pixel) - qBlue(plate)) >
                150)
                return true;
        }
        return false;
    };
    int y = 4;
    while (y < image.height() - 4 && !inked(y))
        ++y;
    const int top = y;
    while (y < image.height() - 4 && inked(y))
        ++y;
    return y - top;
}

} // namespace

class TestStickerV25TextDesktop : public QObject {
    Q_OBJECT

    std::unique_ptr<DesktopSession> session;
    QProcess compositor;
    QProcess owner;
    // Where a compositing manager runs, a sticker's window holds its shadow in a margin.
    int margin = 0;

    // The sticker's own frame: the program's one viewable window titled by its text.
    std::optional<QRect> sticker() const {
        std::optional<QRect> found;
        for (DesktopSession::ManagedWindow window : session->programWindows())
            if (window.viewable && window.title == QStringLiteral("Buy milk")) {
                if (found)
                    return std::nullopt;
                found = window.client.adjusted(margin, margin, -margin, -margin);
            }
        return found;
    }

    QString copiedText() const {
        return QString::fromUtf8(session->clipboard(QStringLiteral("UTF8_STRING")));
    }

    void save(const QString& name) const {
        if (const auto frame = sticker())
            session->grabScreen(frame->adjusted(-20, -20, 20, 20))
                .save(QDir::temp().filePath(QStringLiteral("brenza-text-sticker-%1.png").arg(name)));
    }

    void describeWindows() const {
        for (const DesktopSession::ManagedWindow& window : session->programWindows())
            qWarning() << window.title << window.client << window.viewable << window.transientFor
                       << window.types;
        qWarning() << session->programErrors().right(3000);
    }

private slots:
    void cleanup() {
        if (owner.state() != QProcess::NotRunning) {
            owner.kill();
            owner.waitForFinished(5000);
        }
        session.reset();
        if (compositor.state() != QProcess::NotRunning) {
            compositor.kill();
            compositor.waitForFinished(5000);
        }
    }

    void clipboardTextIsEditedInPlaceAndResizedWithItsZoom_data() {
        QTest::addColumn<bool>("compositing");
        QTest::newRow("without a compositing manager") << false;
        QTest::newRow("with xcompmgr") << true;
    }
    void clipboardTextIsEditedInPlaceAndResizedWithItsZoom() {
        QFETCH(bool, compositing);
        if (QStandardPaths::findExecutable(QStringLiteral("xclip")).isEmpty())
            QFAIL("xclip is a dependency of this test (scripts/packages/stickers.list)");
        DesktopSession::Options options;
        options.screen = QStringLiteral("1440x900x24");
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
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
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        XTestInput& input = session->input();

        // Text on the clipboard from another program, pinned from the tray.
        owner.setProcessEnvironment(session->environment());
        owner.start(QStringLiteral("xclip"),
                    {"-quiet", "-selection", "clipboard", "-t", "UTF8_STRING", "-i"});
        QVERIFY(owner.waitForStarted());
        owner.write("Buy milk");
        owner.closeWriteChannel();
        QTRY_COMPARE_WITH_TIMEOUT(copiedText(), QStringLiteral("Buy milk"), 5000);
        input.moveTo(QPoint(40, 860));
        QString error;
        QVERIFY2(session->clickTrayMenu(L("menu.pinClipboard"), &error), qPrintable(error));
        if (!QTest::qWaitFor([this] { return sticker().has_value(); }, 10000))
            describeWindows();
        QVERIFY(sticker().has_value());
        QTest::qWait(500);
        const QRect pinned = *sticker();
        save(QStringLiteral("pinned-%1").arg(compositing));
        const int plainInk = inkHeight(session->grabScreen(pinned));
        QVERIFY2(plainInk > 6, qPrintable(QString::number(plainInk)));
        // One line of text gets a box one line tall: within its insets (8 above and below),
        // less than two lines of its type.
        QVERIFY2(pinned.height() - 16 < 2 * plainInk,
                 qPrintable(QStringLiteral("%1 %2").arg(pinned.height()).arg(plainInk)));

        // A double-click edits in place: typed keys go into the text; Ctrl+A, Ctrl+C copy it.
        input.doubleClick(pinned.center());
        QTest::qWait(500);
        input.type(QStringLiteral(" today"));
        QTest::qWait(300);
        save(QStringLiteral("editing-%1").arg(compositing));
        input.chord({XTestInput::control}, 'a');
        input.chord({XTestInput::control}, 'c');
        QTRY_COMPARE_WITH_TIMEOUT(copiedText(), QStringLiteral("Buy milk today"), 5000);

        // Escape ends editing: "=" is a zoom again, not a character.
        input.tap(escapeKey);
        QTest::qWait(300);
        for (int i = 0; i < 3; ++i) {
            input.tap('=');
            QTest::qWait(250);
        }
        QTRY_VERIFY_WITH_TIMEOUT(sticker() && sticker()->width() >= pinned.width() * 1.3, 5000);
        QTest::qWait(400);
        const QRect zoomed = *sticker();
        save(QStringLiteral("zoomed-%1").arg(compositing));
        // The zoom read-out floats over the top edge of a one-line sticker until it hides, a
        // second after the last zoom: the text's ink is measured once it has gone.
        int zoomedInk = 0;
        QTRY_VERIFY2_WITH_TIMEOUT((zoomedInk = inkHeight(session->grabScreen(zoomed))) >= plainInk * 1.2,
                                  qPrintable(QStringLiteral("%1 %2").arg(plainInk).arg(zoomedInk)), 5000);

        // A drag at the right edge band resizes the sticker; the type keeps its zoomed size.
        const QPoint grip(zoomed.right() - 1, zoomed.center().y());
        input.drag(grip, grip + QPoint(80, 0), 16);
        QTRY_VERIFY_WITH_TIMEOUT(sticker() && std::abs(sticker()->width() - (zoomed.width() + 80)) <= 2,
                                 5000);
        QCOMPARE(sticker()->height(), zoomed.height());
        QTest::qWait(400);
        const QRect resized = *sticker();
        save(QStringLiteral("resized-%1").arg(compositing));
        const int resizedInk = inkHeight(session->grabScreen(resized));
        QVERIFY2(std::abs(resizedInk - zoomedInk) <= 1,
                 qPrintable(QStringLiteral("%1 %2").arg(zoomedInk).arg(resizedInk)));
        // Actual size changes nothing now: the zoom went into the font.
        input.moveTo(resized.center());
        input.tap('1');
        QTest::qWait(600);
        QCOMPARE(*sticker(), resized);
        QVERIFY(std::abs(inkHeight(session->grabScreen(resized)) - zoomedInk) <= 1);

        // Nothing typed went into the text while it was not being edited.
        input.doubleClick(resized.center());
        QTest::qWait(500);
        input.chord({XTestInput::control}, 'a');
        input.chord({XTestInput::control}, 'c');
        QTest::qWait(300);
        QCOMPARE(copiedText(), QStringLiteral("Buy milk today"));
        input.tap(escapeKey);
        QCOMPARE(session->program().state(), QProcess::Running);
    }
};

int main(int argc, char** argv) {
    // The case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestStickerV25TextDesktop test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_sticker_text_desktop.moc"
