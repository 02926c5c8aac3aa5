// The live canvas under a real X server, driven by real input from a second client: a right
// click on ink opens the context menu on it and an entry clicked in that menu acts on the
// ink; a picture file dragged from another program over XDND lands where it was dropped.
#include "../LiveCanvasTestSupport.h"
#include "editor/live/LiveContextMenuHost.h"
#include "support/DragSourceProgram.h"
#include "support/PrivateXServer.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

using Access = LiveCanvasTestAccess;

class RecordingHost : public QObject, public LiveContextMenuHost {
public:
    std::optional<LiveContextMenuEnvironment> contextMenuEnvironment(LiveAnnotationCanvasView&) override {
        LiveContextMenuEnvironment environment;
        environment.tools = {LiveAnnotationTool::pen, LiveAnnotationTool::arrow};
        environment.offersExit = true;
        return environment;
    }
    void perform(const LiveContextMenuAction& action, LiveAnnotationCanvasView&) override {
        performed << action;
    }
    void contextMenuDidClose(LiveAnnotationCanvasView&) override { ++closed; }

    QList<LiveContextMenuAction> performed;
    int closed = 0;
};

QAction* entryStartingWith(const QMenu& menu, const QString& prefix) {
    for (QAction* action : menu.actions())
        if (action->text().startsWith(prefix))
            return action;
    return nullptr;
}

void shot(const QString& name) {
    const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (import.isEmpty())
        return;
    QProcess::execute(import, {QStringLiteral("-window"), QStringLiteral("root"),
                               QCoreApplication::applicationDirPath() + u'/' + name});
}

} // namespace

class TestLiveCanvasInputX11 : public QObject {
    Q_OBJECT

    XTestInput input;
    ManualScheduler clock;
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<QWidget> window;
    LiveAnnotationCanvasView* canvas = nullptr;

    QPoint at(QPointF imagePoint) const { return canvas->mapToGlobal(imagePoint).toPoint(); }
    QList<AnnotationElement>& elements() { return Access::elements(*canvas); }

private slots:
    void initTestCase() { QVERIFY(input.isConnected()); }

    void init() {
        host = std::make_unique<RecordingHost>();
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Live canvas"));
        // A light backdrop, so that the ink and the menu show in the screenshots.
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, QColor(236, 236, 236));
        window->setPalette(palette);
        window->setAutoFillBackground(true);
        canvas = new LiveAnnotationCanvasView(QRectF(0, 0, 600, 400), clock, window.get());
        canvas->setDrawingEnabled(true);
        canvas->setContextMenuHost(host.get(), host.get());
        window->resize(600, 400);
        window->move(20, 20);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup() {
        input.moveTo(QPoint(700, 700));
        window.reset();
        canvas = nullptr;
        host.reset();
    }

    // A right click on a rectangle selects it and opens the element menu there; a click on
    // "Duplicate" puts a copy 16 points right and down.
    void rightClickDuplicates() {
        const AnnotationElement rect = liveRectangle({100, 80, 200, 120});
        elements().append(rect);
        canvas->update();

        bool ran = false;
        QPoint menuAt;
        // The menu runs its own loop inside the press: watch for it from a timer.
        QTimer watch;
        watch.setInterval(20);
        connect(&watch, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu || !menu->isVisible())
                return;
            watch.stop();
            // The menu grabs the pointer once it is mapped; give the server a moment.
            QTest::qWait(150);
            menuAt = menu->geometry().topLeft();
            QCOMPARE(canvas->allSelectedIDs(), QList<QUuid>{rect.id});
            shot(QStringLiteral("live-canvas-menu-x11.png"));
            QAction* duplicate = entryStartingWith(*menu, QStringLiteral("Duplicate"));
            QVERIFY(duplicate);
            input.click(menu->mapToGlobal(menu->actionGeometry(duplicate).center()));
            input.sync();
            QTRY_VERIFY(!menu->isVisible());
            ran = true;
        });
        watch.start();
        const QPoint click = at({100, 140});
        input.click(click, 3);
        input.sync();
        QTRY_VERIFY_WITH_TIMEOUT(ran, 10000);
        QTRY_COMPARE(host->closed, 1);
        // Shown at the click, as a context menu is.
        QCOMPARE(menuAt, click);
        QCOMPARE(elements().size(), 2);
        QCOMPARE(*elements().last().geometry.asRect(), QRectF(116, 96, 200, 120));
        QCOMPARE(canvas->allSelectedIDs(), QList<QUuid>{elements().last().id});
        QVERIFY(host->performed.isEmpty());
        QVERIFY(!LiveContextMenuPresenter::isMenuTracking());
    }

    // A picture file dragged from another program becomes a selected image element centred
    // where it was dropped.
    void dropFromAnotherProgram() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dragged.png"));
        QImage picture(120, 80, QImage::Format_RGB32);
        picture.fill(QColor(40, 90, 220));
        QVERIFY(picture.save(path));

        QProcess source;
        source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        source.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--drag-source"), path});
        QVERIFY(source.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(source.canReadLine() || source.waitForReadyRead(50), 15000);
        const QList<QByteArray> ready = source.readLine().trimmed().split(' ');
        QCOMPARE(ready.value(0), QByteArray("ready"));
        const QPoint from(ready.value(1).toInt(), ready.value(2).toInt());

        input.moveTo(from);
        QTest::qWait(100);
        input.button(1, true);
        // Out of the source window in small steps, letting both programs answer each other.
        const QPoint target = at({300, 200});
        for (int i = 1; i <= 30; ++i) {
            input.moveTo(from + (target - from) * i / 30);
            QTest::qWait(30);
        }
        input.moveTo(target + QPoint(1, 1));
        // The drop lands where the source last told the canvas the pointer was.
        QTest::qWait(1000);
        input.button(1, false);
        QTRY_COMPARE_WITH_TIMEOUT(elements().size(), qsizetype(1), 10000);
        const AnnotationElement image = elements().first();
        QVERIFY(image.kind.is(AnnotationKind::Case::image));
        QCOMPARE(*image.geometry.asRect(), QRectF(241, 161, 120, 80));
        QCOMPARE(canvas->allSelectedIDs(), QList<QUuid>{image.id});
        QTest::qWait(100);
        shot(QStringLiteral("live-canvas-drop-x11.png"));
        source.kill();
        source.waitForFinished(5000);
    }
};

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--drag-source") == 0)
        return runDragSource(argc, argv);
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_live_canvas_input_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestLiveCanvasInputX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_canvas_input_x11.moc"
