// The editor window as a person uses it: opened with `present`, managed by openbox, and
// driven only by real input from a second X client (pointer, keys, wheel), with what it
// reports recorded.
#include "../CaptureContextTestSupport.h"
#include "../EditorTestSupport.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationFileSaver.h"
#include "editor/session/RecentAnnotationColors.h"
#include "editor/toolbar/AnnotationToolbar.h"
#include "editor/toolbar/ColorSwatch.h"
#include "editor/toolbar/ToolbarSlider.h"
#include "editor/window/AnnotationEditorView.h"
#include "editor/window/AnnotationWindowController.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/PngWriter.h"
#include "shared/localization/Localization.h"
#include "shared/ui/AdjustableGlyphButton.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/ScreenshotToast.h"
#include "support/PrivateXServer.h"
#include "support/TestSteps.h"
#include "support/WindowManagerSession.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QBuffer>
#include <QColorDialog>
#include <QDir>
#include <QDrag>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/resource.h>
#include <xcb/xcb.h>

namespace {

QImage grey(QSize size = QSize(600, 400)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(236, 236, 236));
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

bool near(const QRectF& a, const QRectF& b, double tolerance = 2) {
    return std::abs(a.left() - b.left()) <= tolerance && std::abs(a.top() - b.top()) <= tolerance &&
           std::abs(a.right() - b.right()) <= tolerance && std::abs(a.bottom() - b.bottom()) <= tolerance;
}

bool sameColor(const RGBAColor& a, const QColor& b) {
    return std::abs(a.red - b.redF()) < 0.01 && std::abs(a.green - b.greenF()) < 0.01 &&
           std::abs(a.blue - b.blueF()) < 0.01;
}

// Asks the window manager to close a window, as a pager or a close button does
// (_NET_CLOSE_WINDOW; openbox then sends the window WM_DELETE_WINDOW).
bool closeThroughWindowManager(xcb_window_t window) {
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return false;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    const char name[] = "_NET_CLOSE_WINDOW";
    auto* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (!reply) {
        xcb_disconnect(connection);
        return false;
    }
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = reply->atom;
    event.data.data32[0] = XCB_CURRENT_TIME;
    // Source indication 2: a pager acting for the user.
    event.data.data32[1] = 2;
    free(reply);
    xcb_send_event(connection, 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    // A round trip before hanging up: a server that sees the hang-up before it has read the
    // request (as happens on a loaded machine) drops the connection unread.
    free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return true;
}

// Writes of more than `bytes` fail with EFBIG (the tests run as root, who writes through
// folder permissions).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

} // namespace

// The helper client: another program's window that drags a picture out when pressed
// and moved. "focus" takes the focus when pressed, as most programs do; "nofocus"
// never accepts it. Says "ready <x> <y>" (its centre) and, after each drag, "dragged <action>".
int serveDragSource(int argc, char** argv) {
    QApplication app(argc, argv);
    const bool takesFocus = qstrcmp(argv[2], "focus") == 0;
    class Source final : public QWidget {
    public:
        bool takesFocus = true;

    protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(20, 120, 220)); }
        void mousePressEvent(QMouseEvent* event) override {
            pressedAt_ = event->position().toPoint();
            if (takesFocus)
                activateWindow();
        }
        void mouseMoveEvent(QMouseEvent* event) override {
            if (!pressedAt_ || (event->position().toPoint() - *pressedAt_).manhattanLength() <
                                   QApplication::startDragDistance())
                return;
            pressedAt_.reset();
            QImage picture(40, 30, QImage::Format_RGB32);
            picture.fill(QColor(20, 120, 220));
            auto* data = new QMimeData;
            data->setData("image/png", pngOf(picture));
            auto* drag = new QDrag(this);
            drag->setMimeData(data);
            const Qt::DropAction action = drag->exec(Qt::CopyAction);
            std::printf("dragged %d\n", int(action));
            std::fflush(stdout);
        }
        void mouseReleaseEvent(QMouseEvent*) override { pressedAt_.reset(); }

    private:
        std::optional<QPoint> pressedAt_;
    };
    Source source;
    source.takesFocus = takesFocus;
    source.setWindowFlag(Qt::WindowDoesNotAcceptFocus, !takesFocus);
    source.setGeometry(1060, 60, 180, 140);
    source.show();
    if (!QTest::qWaitForWindowExposed(&source))
        return 1;
    QTest::qWait(200);
    const QPoint centre = source.mapToGlobal(source.rect().center());
    std::printf("ready %d %d\n", centre.x(), centre.y());
    std::fflush(stdout);
    return app.exec();
}

class TestEditorWindowX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<XTestInput> input;
    std::unique_ptr<ScopedPreferencesStore> defaults;
    std::optional<TestCaptureContext> capture;
    std::unique_ptr<QProcess> clipboardOwner;
    QList<AnnotationResult> results;

    // The editor window as the composition root makes it, over each test's services.
    static inline std::unique_ptr<AnnotationWindowController> editorWindow;
    static AnnotationWindowController& windows() { return *editorWindow; }
    static AnnotationEditorController& controller() { return *windows().controller(); }
    static AnnotationToolbar& toolbar() { return *windows().view()->toolbar(); }
    static AnnotationCanvasView& canvas() { return *windows().view()->canvas(); }
    static QList<AnnotationElement> elements() { return controller().document().elements; }

    static QPoint centreOf(const QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    static QPoint at(QPointF imagePoint) {
        return canvas().mapToGlobal(canvas().viewPoint(imagePoint)).toPoint();
    }
    void settle(int ms = 150) { QTest::qWait(ms); }

    void present(const QImage& image = grey()) {
        results.clear();
        windows().present(image, 1.0, [this](AnnotationResult result) { results.append(std::move(result)); });
        QWidget* window = windows().window();
        QVERIFY(window);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(QApplication::activeWindow() == window);
        QTRY_VERIFY(canvas().hasFocus());
    }

    // Picks the rectangle tool with its button and drags one out.
    void drawRectangle() {
        BarButton* button = toolbar().toolButton(AnnotationTool::rectangle);
        QVERIFY(button && button->isVisible());
        input->click(centreOf(button));
        QTRY_COMPARE(controller().tool(), AnnotationTool::rectangle);
        const qsizetype count = elements().size();
        input->drag(at({100, 100}), at({300, 250}));
        QTRY_COMPARE(elements().size(), count + 1);
        settle();
    }

    const AnnotationElement& selected() const {
        static AnnotationElement none;
        for (const auto& e : controller().document().elements) {
            if (e.id == controller().selectedID())
                return e;
        }
        return none;
    }

    void copyWithXclip(const QString& target, const QByteArray& data) {
        Clipboard& clipboard = Platform::generalClipboard();
        const qint64 before = clipboard.changeCount();
        if (clipboardOwner) {
            clipboardOwner->kill();
            clipboardOwner->waitForFinished(5000);
        }
        clipboardOwner = std::make_unique<QProcess>();
        clipboardOwner->start("xclip", {"-quiet", "-selection", "clipboard", "-t", target, "-i"});
        QVERIFY(clipboardOwner->waitForStarted());
        clipboardOwner->write(data);
        clipboardOwner->closeWriteChannel();
        const QString type = ClipboardTypes::typeForMimeType(target);
        QTRY_VERIFY_WITH_TIMEOUT(clipboard.changeCount() > before && clipboard.types().contains(type), 10000);
    }

    // Saves through the real save dialog, answered by typing `path` into it; a question
    // about replacing a file is answered yes. Each dialog runs its own event loop, so the
    // answers come from a timer, one step per tick.
    AnnotationFileSaver::Outcome saveTypingName(const QByteArray& png, const QString& path,
                                                bool* askedToReplace) {
        int stage = 0;
        QTimer ticker;
        ticker.setInterval(100);
        connect(&ticker, &QTimer::timeout, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (stage == 0) {
                auto* dialog = qobject_cast<QFileDialog*>(modal);
                if (!dialog || !dialog->isActiveWindow())
                    return;
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                if (!name || !name->isVisible())
                    return;
                input->click(centreOf(name));
                input->chord({XTestInput::control}, 'a');
                input->type(path);
                input->tap(XTestInput::returnKey);
                stage = 1;
            } else if (stage == 1) {
                auto* box = qobject_cast<QMessageBox*>(modal);
                if (!box || !box->isActiveWindow())
                    return;
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                if (!yes || !yes->isVisible())
                    return;
                *askedToReplace = true;
                input->click(centreOf(yes));
                stage = 2;
            }
        });
        ticker.start();
        return AnnotationFileSaver::save(png);
    }

private slots:
    void initTestCase() {
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        input = std::make_unique<XTestInput>();
        QVERIFY(input->isConnected());
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            QFAIL("xclip is a dependency of these tests (scripts/packages/editor.list)");
    }
    void cleanupTestCase() { editorWindow.reset(); }
    void init() {
        defaults = std::make_unique<ScopedPreferencesStore>();
        capture.emplace(Platform::services());
        editorWindow = std::make_unique<AnnotationWindowController>(
            Platform::services(), AnnotationWindowController::systemServices(capture->context));
    }
    void cleanup() {
        input->moveTo(QPoint(5, 5));
        if (QWidget* window = windows().window())
            window->close();
        settle(50);
        if (clipboardOwner) {
            clipboardOwner->kill();
            clipboardOwner->waitForFinished(5000);
            clipboardOwner.reset();
        }
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<QColorDialog*>(widget))
                widget->hide();
        }
        editorWindow.reset();
        capture.reset();
        defaults.reset();
        AnnotationElementClipboard::shared().elements.clear();
        AnnotationElementClipboard::shared().copiedAtChangeCount.reset();
    }

    // A tool button and a drag draw one selected element, one undo step; the window is
    // titled, sized for the image and keeps running after Escape, which only deselects.
    void drawingWithTheToolButton() {
        STEP(present());
        QCOMPARE(windows().window()->windowTitle(), L(QStringLiteral("annotation.window.title")));
        QVERIFY(windows().window()->width() >= AnnotationEditorView::minimumWidth);
        STEP(drawRectangle());
        QCOMPARE(elements().size(), qsizetype(1));
        const AnnotationElement drawn = elements().first();
        QVERIFY(drawn.kind.is(AnnotationKind::Case::rectangle));
        QVERIFY2(near(*drawn.geometry.asRect(), QRectF(100, 100, 200, 150)),
                 qPrintable(QDebug::toString(*drawn.geometry.asRect())));
        QCOMPARE(controller().selectedID(), std::optional<QUuid>(drawn.id));
        controller().performUndo();
        QVERIFY(elements().isEmpty());
        controller().performRedo();
        QCOMPARE(elements().size(), qsizetype(1));

        controller().setSelectedID(drawn.id);
        input->tap(XTestInput::escape);
        QTRY_VERIFY(!controller().selectedID());
        settle();
        QVERIFY(windows().window()->isVisible());
        QVERIFY(results.isEmpty());
        QCOMPARE(elements().size(), qsizetype(1));
    }

    // A drag along the width slider is one undo step for the selected element; with
    // nothing selected it sets the tool's width and adds no step.
    void widthSliderDrag() {
        STEP(present());
        STEP(drawRectangle());
        ToolbarSlider* width = toolbar().widthSlider();
        QTRY_VERIFY(width->isVisible());
        const QUuid id = elements().first().id;
        const double before = elements().first().style.lineWidth;

        QSlider* slider = width->slider();
        const QPoint knob = slider->mapToGlobal(width->knobCenter());
        input->drag(knob, knob + QPoint(40, 0));
        QTRY_VERIFY(elements().first().style.lineWidth > before);
        settle();
        QVERIFY(!width->isInteracting());
        const double widened = elements().first().style.lineWidth;
        QCOMPARE(controller().lineWidth(), widened);
        // One undo puts the width back; the next one takes the drawing away.
        controller().performUndo();
        QCOMPARE(elements().size(), qsizetype(1));
        QCOMPARE(elements().first().style.lineWidth, before);
        controller().performRedo();
        QCOMPARE(elements().first().style.lineWidth, widened);

        // Nothing selected: the tool's width changes, the element and the history do not.
        input->tap(XTestInput::escape);
        QTRY_VERIFY(!controller().selectedID());
        QTRY_VERIFY(width->isVisible());
        const QPoint knob2 = slider->mapToGlobal(width->knobCenter());
        input->drag(knob2, knob2 - QPoint(60, 0));
        QTRY_VERIFY(controller().lineWidth() < widened);
        settle();
        QCOMPARE(elements().first().style.lineWidth, widened);
        controller().performUndo();
        QCOMPARE(elements().first().style.lineWidth, before);
        QCOMPARE(elements().first().id, id);
    }

    // The opacity dial steps the selected element's opacity by a drag and by the wheel,
    // each run one undo step.
    void glyphButtonDragAndWheel() {
        STEP(present());
        STEP(drawRectangle());
        AdjustableGlyphButton* dial = toolbar().opacityDial();
        QTRY_VERIFY(dial->isVisible());

        // Dragging left lowers the value.
        const QPoint centre = centreOf(dial);
        input->drag(centre, centre - QPoint(40, 0), 20);
        QTRY_VERIFY(selected().style.opacity < 1);
        // A run of steps is one undo step once no step follows for 0.6 s.
        settle(800);
        const double dragged = selected().style.opacity;
        controller().performUndo();
        QCOMPARE(elements().first().style.opacity, 1.0);
        controller().performRedo();
        QCOMPARE(elements().first().style.opacity, dragged);
        controller().setSelectedID(elements().first().id);
        settle();

        input->moveTo(centreOf(dial));
        settle();
        input->wheel(-3);
        QTRY_VERIFY(elements().first().style.opacity < dragged);
        settle(800);
        controller().performUndo();
        QCOMPARE(elements().first().style.opacity, dragged);
    }

    // A double click on a swatch opens the colour panel; what is picked in it (typed into
    // its hex field) recolours the selection and joins the swatches as the seventh after
    // a short pause.
    void colorPanelFromSwatch() {
        STEP(present());
        STEP(drawRectangle());
        QList<ColorSwatch*> swatches = toolbar().swatches(AnnotationToolbar::SecondLine::style);
        QTRY_VERIFY(!swatches.isEmpty() && swatches.first()->isVisible());
        QCOMPARE(swatches.size(), qsizetype(6));
        input->doubleClick(centreOf(swatches.at(1)));

        QColorDialog* panel = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (QWidget* widget : QApplication::topLevelWidgets()) {
                    if (auto* dialog = qobject_cast<QColorDialog*>(widget); dialog && dialog->isVisible())
                        panel = dialog;
                }
                return panel != nullptr;
            }(),
            5000);
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        // The panel opens on the swatch's colour; the element still has its own.
        QVERIFY(sameColor(swatches.at(1)->color(), panel->currentColor()));
        QLineEdit* hex = nullptr;
        for (auto* edit : panel->findChildren<QLineEdit*>()) {
            if (edit->isVisible() && edit->text().startsWith(QLatin1Char('#')))
                hex = edit;
        }
        QVERIFY(hex);
        input->click(centreOf(hex));
        QTRY_VERIFY(hex->hasFocus());
        input->chord({XTestInput::control}, 'a');
        input->type(QStringLiteral("#10a040"));
        const QColor picked(0x10, 0xa0, 0x40);
        QTRY_VERIFY(sameColor(selected().style.strokeColor, picked));

        QTRY_VERIFY_WITH_TIMEOUT(toolbar().swatches(AnnotationToolbar::SecondLine::style).size() == 7, 5000);
        swatches = toolbar().swatches(AnnotationToolbar::SecondLine::style);
        QVERIFY(sameColor(swatches.at(6)->color(), picked));
        QTRY_VERIFY(swatches.at(6)->isVisible());
        QVERIFY(swatches.at(6)->isSelected());
        QVERIFY(sameColor(RecentAnnotationColors::shared().colors().first(), picked));
    }

    // Finishing reports the flattened image once, then the window goes.
    void finishing_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<AnnotationAction>("action");
        QTest::newRow("copy button") << "button" << AnnotationAction::copy;
        QTest::newRow("Return") << "Return" << AnnotationAction::copy;
        QTest::newRow("Ctrl+S") << "Ctrl+S" << AnnotationAction::save;
    }
    void finishing() {
        QFETCH(QString, how);
        QFETCH(AnnotationAction, action);
        STEP(present());
        STEP(drawRectangle());
        if (how == "button")
            input->click(centreOf(toolbar().copyButton()));
        else if (how == "Return")
            input->tap(XTestInput::returnKey);
        else
            input->chord({XTestInput::control}, 's');
        QTRY_COMPARE(results.size(), qsizetype(1));
        settle(400);
        QCOMPARE(results.size(), qsizetype(1));
        QVERIFY(results.first().isFinished());
        QCOMPARE(results.first().action, action);
        const QImage image = results.first().image;
        QCOMPARE(image.size(), QSize(600, 400));
        // The drawn rectangle is in the picture; the inside is untouched.
        const QColor edge = image.pixelColor(200, 100);
        QVERIFY2(edge.red() > 180 && edge.green() < 100, qPrintable(edge.name()));
        QCOMPARE(image.pixelColor(200, 175), QColor(236, 236, 236));
        QTRY_VERIFY(!windows().window() || !windows().window()->isVisible());
    }

    // Closing through the window manager reports cancelled, once.
    void closeThroughTheWindowManager() {
        STEP(present());
        STEP(drawRectangle());
        QPointer<QWidget> window = windows().window();
        QVERIFY(closeThroughWindowManager(xcb_window_t(window->winId())));
        QTRY_COMPARE(results.size(), qsizetype(1));
        QCOMPARE(results.first(), AnnotationResult::cancelled());
        QTRY_VERIFY(!window || !window->isVisible());
        settle(400);
        QCOMPARE(results.size(), qsizetype(1));
    }

    // Ctrl+V: a picture another program copied wins over copied elements; once text is
    // copied there, the copied elements are pasted.
    void pasteChoosesTheClipboardImage() {
        STEP(present());
        STEP(drawRectangle());
        input->chord({XTestInput::control}, 'c');
        QTRY_COMPARE(AnnotationElementClipboard::shared().elements.size(), qsizetype(1));

        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(QColor(20, 120, 220));
        copyWithXclip(QStringLiteral("image/png"), pngOf(picture));
        settle();
        input->chord({XTestInput::control}, 'v');
        QTRY_COMPARE(elements().size(), qsizetype(2));
        QVERIFY(elements().last().kind.is(AnnotationKind::Case::image));

        copyWithXclip(QStringLiteral("text/plain"), QByteArrayLiteral("just words"));
        settle();
        input->chord({XTestInput::control}, 'v');
        QTRY_COMPARE(elements().size(), qsizetype(3));
        QVERIFY(elements().last().kind.is(AnnotationKind::Case::rectangle));
        QVERIFY(elements().last().id != elements().first().id);
    }

    // A picture dragged from another program while an inline text field is open is
    // refused, whether that program takes the focus when pressed or not: the field stays
    // open and nothing goes in. With the field closed, the same drag inserts the picture.
    void dropWhileATextFieldIsOpen_data() {
        QTest::addColumn<bool>("takesFocus");
        QTest::newRow("source takes the focus") << true;
        QTest::newRow("source leaves the focus") << false;
    }
    void dropWhileATextFieldIsOpen() {
        QFETCH(bool, takesFocus);
        STEP(present());
        QWidget* window = windows().window();
        QProcess source;
        source.start(QCoreApplication::applicationFilePath(),
                     {"--drag-source", takesFocus ? "focus" : "nofocus"});
        QVERIFY(source.waitForReadyRead(10000));
        const QList<QByteArray> ready = source.readLine().trimmed().split(' ');
        QCOMPARE(ready.size(), qsizetype(3));
        const QPoint from(ready[1].toInt(), ready[2].toInt());
        QVERIFY2(!window->frameGeometry().contains(from), "the source lies under the editor");
        const auto dragOnce = [&](QPointF imagePoint) -> QByteArray {
            input->moveTo(from);
            settle(100);
            input->button(1, true);
            input->moveInSteps(from, at(imagePoint), 24);
            settle(300);
            input->moveInSteps(at(imagePoint), at(imagePoint) + QPoint(4, 4), 4);
            settle(300);
            input->button(1, false);
            if (!QTest::qWaitFor([&] { return source.canReadLine(); }, 5000))
                return "no answer";
            return source.readLine().trimmed();
        };

        BarButton* text = toolbar().toolButton(AnnotationTool::text);
        QVERIFY(text && text->isVisible());
        input->click(centreOf(text));
        QTRY_COMPARE(controller().tool(), AnnotationTool::text);
        input->click(at({100, 100}));
        QTRY_VERIFY(canvas().isEditingText());
        input->type(QStringLiteral("Hi"));
        settle();
        const auto before = elements();

        QCOMPARE(dragOnce({300, 200}), QByteArray("dragged 0"));
        settle(300);
        QVERIFY(canvas().isEditingText());
        QCOMPARE(elements(), before);
        if (takesFocus)
            QVERIFY(QApplication::activeWindow() != window);
        else
            QCOMPARE(QApplication::activeWindow(), window);

        // Back in the editor, a press on the canvas commits the field; then the drag goes in.
        input->click(at({500, 350}));
        QTRY_VERIFY(!canvas().isEditingText());
        settle();
        const qsizetype count = elements().size();
        QCOMPARE(dragOnce({300, 200}), QByteArray("dragged 1"));
        QTRY_COMPARE(elements().size(), count + 1);
        QVERIFY(elements().last().kind.is(AnnotationKind::Case::image));
        source.kill();
        source.waitForFinished(5000);
    }

    // The saved image through the real save dialog: a typed name is written; a write
    // that fails leaves the old file whole and says so.
    void saveThroughTheDialog() {
        STEP(present());
        STEP(drawRectangle());
        input->chord({XTestInput::control}, 's');
        QTRY_COMPARE(results.size(), qsizetype(1));
        const QByteArray png = PngWriter::encode(results.first().image);
        QVERIFY(!png.isEmpty());

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("shot.png"));
        bool askedToReplace = false;
        QCOMPARE(saveTypingName(png, folder.filePath(QStringLiteral("shot")), &askedToReplace),
                 AnnotationFileSaver::Outcome::saved);
        QVERIFY(!askedToReplace);
        QFile written(path);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), png);
        written.close();

        // The old file is larger than the limit lets a new one be.
        const QByteArray old(png.size() * 2, 'o');
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(old), qint64(old.size()));
        }
        AnnotationFileSaver::Outcome outcome;
        {
            FileSizeLimit limit(64);
            outcome = saveTypingName(png, path, &askedToReplace);
        }
        QCOMPARE(outcome, AnnotationFileSaver::Outcome::failed);
        QVERIFY(askedToReplace);
        QVERIFY(ScreenshotToast::panel());
        QCOMPARE(ScreenshotToast::text(), L(QStringLiteral("annotation.save.failed")));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), old);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"shot.png"});
    }
};

int main(int argc, char** argv) {
    if (argc >= 3 && qstrcmp(argv[1], "--drag-source") == 0)
        return serveDragSource(argc, argv);
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_editor_window_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestEditorWindowX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_editor_window_x11.moc"
