// The real program on a desktop of its own with the camera bubble switched on and no camera
// at all: Ctrl+Shift+2, R and a drag arm the region, the program notes that no camera is
// there, and no bubble comes over the region.
#include "support/DesktopSession.h"
#include "support/XTestInput.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>

namespace {
// A 700 x 500 region: a bubble would be 160 points with a 10-point margin, 16 in from the
// region's bottom right corner.
const QRect region(300, 150, 700, 500);
const QRect bubbleBox(region.right() + 1 - 16 - 180, region.bottom() + 1 - 16 - 180, 180, 180);
} // namespace

class TestCameraBubbleDesktop : public QObject {
    Q_OBJECT
    std::unique_ptr<DesktopSession> session;

    // The program's capture diagnostics log, in its state folder.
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

private slots:
    void initTestCase() {
        if (!QDir(QStringLiteral("/dev")).entryList({QStringLiteral("video*")}, QDir::System).isEmpty())
            QSKIP("this machine has a camera");
        DesktopSession::Options options;
        options.defaults.insert(QStringLiteral("recordingCameraEnabled"), true);
        session = std::make_unique<DesktopSession>(options);
        QVERIFY2(session->isReady(), qPrintable(session->error()));
        QVERIFY2(session->startProgram(BRENZA_EXECUTABLE), qPrintable(session->error()));
        session->input().moveTo(QPoint(100, 700));
    }
    void cleanupTestCase() { session.reset(); }

    void noCameraNoBubble() {
        session->input().chord({XTestInput::control, XTestInput::shift}, '2');
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().count(session->screenRect()), 1,
                                  10000);
        QTest::qWait(300);
        session->input().tap('r');
        QTest::qWait(300);
        session->input().drag(region.topLeft(), region.bottomRight() + QPoint(1, 1));
        // Armed: the bubble asked for the cameras and wrote down that none is there.
        QTRY_VERIFY_WITH_TIMEOUT(
            diagnostics().contains(QStringLiteral("camera: unavailable for this session")), 10000);
        QTest::qWait(500);
        const QList<QRect> windows = session->programOverrideRedirectWindows();
        QVERIFY2(!windows.contains(bubbleBox), qPrintable(QStringLiteral("%1 windows").arg(windows.size())));
        for (const QRect& window : windows)
            QVERIFY(window.size() != bubbleBox.size());
        session->input().tap(XTestInput::escape);
        QTRY_COMPARE_WITH_TIMEOUT(session->programOverrideRedirectWindows().size(), 0, 5000);
    }
};

QTEST_GUILESS_MAIN(TestCameraBubbleDesktop)
#include "tst_camera_bubble_desktop.moc"
