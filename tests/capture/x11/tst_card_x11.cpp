// Capture cards on a real X server with openbox and no compositing manager: their
// place and size, a swipe made with real pointer input, and a drag of the file onto a
// window of another program.
#include "capture/card/CaptureCardController.h"
#include "capture/card/CaptureCardPanel.h"
#include "capture/card/CaptureCardView.h"
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "screen/CaptureChromeRegistry.h"
#include "shared/ui/CaptureFileDrag.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <deque>
#include <functional>
#include <xcb/xcb.h>

namespace {

// The other program: a window that takes dropped files and prints their URLs.
class DropTarget : public QWidget {
public:
    DropTarget() {
        setWindowFlags(Qt::FramelessWindowHint);
        setAcceptDrops(true);
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0, 140, 60));
        setPalette(p);
    }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override {
        if (event->mimeData()->hasUrls())
            event->acceptProposedAction();
    }
    void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
    void dropEvent(QDropEvent* event) override {
        for (const QUrl& url : event->mimeData()->urls())
            std::printf("dropped %s\n", url.toString().toUtf8().constData());
        std::fflush(stdout);
        event->acceptProposedAction();
    }
};

int runDropTarget(int argc, char** argv) {
    QApplication app(argc, argv);
    DropTarget window;
    window.setGeometry(200, 200, 300, 300);
    window.show();
    QTimer::singleShot(300, [] {
        std::puts("ready");
        std::fflush(stdout);
    });
    return app.exec();
}

// The window's place on the root window, asked of the X server itself.
QRect serverGeometry(QWidget* window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const xcb_window_t id = static_cast<xcb_window_t>(window->winId());
    QRect result;
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    xcb_translate_coordinates_reply_t* place = xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr);
    if (geometry && place)
        result = QRect(place->dst_x, place->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(place);
    xcb_disconnect(connection);
    return result;
}

// Runs the steps one after another, `interval` ms apart, from the event loop, so they go
// on while a drag session runs its own loop.
class Steps : public QObject {
public:
    explicit Steps(int interval) {
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, this, [this] {
            if (steps_.empty()) {
                timer_.stop();
                return;
            }
            auto step = std::move(steps_.front());
            steps_.pop_front();
            step();
        });
    }
    void add(std::function<void()> step) { steps_.push_back(std::move(step)); }
    void pause(int count) {
        for (int i = 0; i < count; ++i)
            add([] {});
    }
    void start() { timer_.start(); }
    bool done() const { return steps_.empty(); }

private:
    QTimer timer_;
    std::deque<std::function<void()>> steps_;
};

CaptureCardItem item(const QString& path) {
    CaptureCardItem item;
    QImage picture(400, 300, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(200, 90, 40));
    item.image = picture;
    item.fileURL = QUrl::fromLocalFile(path);
    item.title = QUrl::fromLocalFile(path).fileName();
    item.onCopy = [] {};
    item.onOpen = [] {};
    return item;
}

AppSettings settings() {
    AppSettings value;
    value.captureCardDismissSeconds = 0;
    return value;
}

} // namespace

class TestCardX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void stackOfExactCardsAtTheCorner();
    void swipeRightRemovesTheCard();
    void dropOnAnotherProgramDeliversTheURL();

private:
    std::unique_ptr<WindowManagerSession> windowManager_;
    std::unique_ptr<LiveAppSettings> live_;
    CaptureChromeRegistry chrome_;
    std::optional<CaptureContext> context_;
    std::unique_ptr<CaptureCardController> controller_;
    QTemporaryDir folder_;
};

void TestCardX11::initTestCase() {
    windowManager_ = std::make_unique<WindowManagerSession>();
    QVERIFY2(windowManager_->isRunning(), qPrintable(windowManager_->error()));
    live_ = std::make_unique<LiveAppSettings>(AppSettings{});
    context_.emplace(CaptureContext{Platform::services(), *live_, Platform::scheduler(), chrome_});
    controller_ = std::make_unique<CaptureCardController>(*context_);
}

void TestCardX11::cleanupTestCase() {
    controller_.reset();
    windowManager_.reset();
}

void TestCardX11::stackOfExactCardsAtTheCorner() {
    for (int i = 0; i < 4; ++i) {
        controller_->show(item(folder_.filePath(QStringLiteral("%1.png").arg(i))), settings());
        QTest::qWait(60);
    }
    QTest::qWait(600);
    QCOMPARE(controller_->visibleCount(), 3);
    const QList<CaptureCardPanel*> panels = controller_->panels();
    QCOMPARE(serverGeometry(panels[2]), QRect(1224, 742, 196, 138));
    QCOMPARE(serverGeometry(panels[1]), QRect(1224, 594, 196, 138));
    QCOMPARE(serverGeometry(panels[0]), QRect(1224, 446, 196, 138));
    controller_->dismiss(false);
    QTest::qWait(100);
}

void TestCardX11::swipeRightRemovesTheCard() {
    controller_->show(item(folder_.filePath(QStringLiteral("swipe.png"))), settings());
    QTest::qWait(500);
    QCOMPARE(controller_->visibleCount(), 1);
    XTestInput input;
    QVERIFY(input.isConnected());
    const QPoint start(1300, 800);
    input.moveTo(start);
    QTest::qWait(100);
    input.button(1, true);
    for (int dx = 5; dx <= 100; dx += 5) {
        QTest::qWait(16);
        input.moveTo(start + QPoint(dx, 0));
    }
    QTest::qWait(200);
    input.button(1, false);
    input.sync();
    QTRY_COMPARE_WITH_TIMEOUT(controller_->visibleCount(), 0, 2000);
}

void TestCardX11::dropOnAnotherProgramDeliversTheURL() {
    QProcess target;
    target.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--drop-target")});
    QVERIFY(target.waitForStarted());
    QByteArray output;
    QTRY_VERIFY_WITH_TIMEOUT((output += target.readAllStandardOutput()).contains("ready\n"), 5000);
    output.clear();

    const QString path = folder_.filePath(QStringLiteral("Brenza Screenshot.png"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("png");
    file.close();
    controller_->show(item(path), settings());
    QTest::qWait(500);
    CaptureFileDragCoordinator& drag = controller_->panels().constLast()->view()->fileDrag();
    QList<Qt::DropAction> sessions;
    drag.runSession = [run = drag.runSession, &sessions](QDrag& session) {
        const Qt::DropAction action = run(session);
        sessions.append(action);
        return action;
    };

    XTestInput input;
    const QPoint start(1300, 800);
    input.moveTo(start);
    QTest::qWait(100);
    input.button(1, true);
    // Upwards and inward: a file drag. Once it runs the steps go on from its own loop:
    // a pause, more motion over the target, then the release.
    Steps steps(30);
    QPoint at = start;
    for (int i = 0; i < 40; ++i) {
        at += QPoint(-25, -12);
        const QPoint to = at;
        steps.add([&input, to] { input.moveTo(to); });
    }
    steps.pause(10);
    steps.add([&input] { input.moveTo(QPoint(340, 340)); });
    steps.pause(5);
    steps.add([&input] { input.moveTo(QPoint(350, 350)); });
    steps.pause(5);
    steps.add([&input] {
        input.button(1, false);
        input.sync();
    });
    steps.start();
    QTRY_VERIFY_WITH_TIMEOUT(steps.done(), 10000);
    QTRY_COMPARE_WITH_TIMEOUT(sessions, QList<Qt::DropAction>{Qt::CopyAction}, 5000);
    // The target fetches the data after the session has ended here.
    QTRY_VERIFY_WITH_TIMEOUT((output += target.readAllStandardOutput()).endsWith('\n'), 5000);
    QCOMPARE(QString::fromUtf8(output.trimmed()),
             QStringLiteral("dropped ") + QUrl::fromLocalFile(path).toString());
    // Taken by the target: the card closes.
    QTRY_COMPARE_WITH_TIMEOUT(controller_->visibleCount(), 0, 2000);
    target.kill();
    target.waitForFinished();
}

int main(int argc, char** argv) {
    if (argc > 1 && QByteArray(argv[1]) == "--drop-target")
        return runDropTarget(argc, argv);
    PrivateXServer server("1440x900x24");
    if (!server.isRunning()) {
        std::fputs("tst_card_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestCardX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_card_x11.moc"
