// The real program's capture cards on a desktop of its own (Xvfb 1440x900, openbox, no
// compositor, a private bus): where the cards stack, and how they leave by themselves.
#include "shared/localization/Localization.h"
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <algorithm>

namespace {

constexpr QSize cardSize(196, 138);

} // namespace

#define STEP(call)                                                                                           \
    do {                                                                                                     \
        call;                                                                                                \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
    } while (false)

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
        STEP(startProgram());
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
};

int main(int argc, char** argv) {
    // Each case brings its own X server; this process needs no GUI.
    QCoreApplication app(argc, argv);
    TestCaptureCardsDesktop test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_capture_cards_desktop.moc"
