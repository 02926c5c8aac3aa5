// The editor canvas driven by real input: every drag, click, key and wheel notch below
// reaches it through the X server from a second client, with openbox managing the window,
// and every change it makes is one undo step.
#include "../CanvasTestSupport.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationStyleStore.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "support/DragSourceProgram.h"
#include "support/PrivateXServer.h"
#include "support/WindowManagerSession.h"
#include "support/XTestInput.h"

#include <QApplication>
#include <QBuffer>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace {

AnnotationElement styled(AnnotationKind kind, Geometry geometry) {
    return editorElement(std::move(kind), std::move(geometry), AnnotationStyle::defaultStyle());
}

QImage halves(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(220, 40, 40));
    for (int y = height / 2; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(40, 40, 220));
    }
    return image;
}

QByteArray pngOf(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

class TestCanvasInputX11 : public QObject {
    Q_OBJECT

    std::unique_ptr<WindowManagerSession> windowManager;
    std::unique_ptr<XTestInput> input;
    std::unique_ptr<ScopedPreferencesStore> defaults;
    std::unique_ptr<AnnotationEditorController> controller;
    std::unique_ptr<QWidget> window;
    AnnotationCanvasView* canvas = nullptr;
    std::unique_ptr<QProcess> clipboardOwner;

    // The base image is the canvas's size, so it is shown whole at scale 1.
    static constexpr QSize imageSize{900, 600};

    QPoint at(QPointF imagePoint) const {
        return canvas->mapToGlobal(canvas->viewPoint(imagePoint)).toPoint();
    }
    QList<AnnotationElement> elements() const { return controller->document().elements; }
    std::optional<AnnotationElement> element(const QUuid& id) const {
        for (const auto& e : elements()) {
            if (e.id == id)
                return e;
        }
        return std::nullopt;
    }
    // Lets the program handle what the server has passed on so far.
    void settle(int ms = 60) { QTest::qWait(ms); }

    // One undo takes the document back to `before`, one redo forward to `after`.
    void checkOneUndoStep(const QList<AnnotationElement>& before, const char* what) {
        // The gesture's release may still be on its way.
        settle(150);
        const QList<AnnotationElement> after = elements();
        QVERIFY2(after != before, what);
        controller->performUndo();
        QVERIFY2(elements() == before, what);
        controller->performRedo();
        QVERIFY2(elements() == after, what);
    }

    void copyWithXclip(const QString& target, const QByteArray& data) {
        Clipboard& clipboard = Platform::generalClipboard();
        const qint64 before = clipboard.changeCount();
        clipboardOwner = std::make_unique<QProcess>();
        clipboardOwner->start("xclip", {"-quiet", "-selection", "clipboard", "-t", target, "-i"});
        QVERIFY(clipboardOwner->waitForStarted());
        clipboardOwner->write(data);
        clipboardOwner->closeWriteChannel();
        const QString type = ClipboardTypes::typeForMimeType(target);
        QTRY_VERIFY_WITH_TIMEOUT(clipboard.changeCount() > before && clipboard.types().contains(type), 10000);
    }

    void makeEditor(QList<AnnotationElement> content) {
        QImage base(imageSize, QImage::Format_ARGB32_Premultiplied);
        base.fill(QColor(236, 236, 236));
        controller = std::make_unique<AnnotationEditorController>(
            AnnotationDocument(base, 1.0, std::nullopt, std::move(content)),
            EditorServices{Platform::scheduler(),
                           AnnotationStyleStorage::preferences(Platform::preferencesStore()),
                           EditorLanguageServices::unavailable(), EditorTranslationPipeline::unavailable()},
            std::nullopt, false);
        controller->setTool(AnnotationTool::select);
        window = std::make_unique<QWidget>();
        window->setWindowTitle(QStringLiteral("Canvas"));
        canvas = new AnnotationCanvasView(*controller, Platform::services(), nullptr, window.get());
        canvas->setGeometry(0, 0, imageSize.width(), imageSize.height());
        controller->onChange = [this] { canvas->controllerDidChange(); };
        window->resize(imageSize);
        window->move(20, 20);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        QTRY_VERIFY(QApplication::activeWindow() == window.get());
        QTRY_VERIFY(canvas->hasFocus());
        QCOMPARE(canvas->imageScale(), 1.0);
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
    void init() { defaults = std::make_unique<ScopedPreferencesStore>(); }
    void cleanup() {
        input->moveTo(QPoint(5, 5));
        if (clipboardOwner) {
            clipboardOwner->kill();
            clipboardOwner->waitForFinished(5000);
            clipboardOwner.reset();
        }
        window.reset();
        canvas = nullptr;
        controller.reset();
        defaults.reset();
        AnnotationElementClipboard::shared().elements.clear();
        AnnotationElementClipboard::shared().copiedAtChangeCount.reset();
    }

    // Drag out, move, resize and turn a rectangle.
    void rectangleGestures() {
        makeEditor({});
        // Tool letters come from the keyboard too.
        input->tap('r');
        QTRY_COMPARE(controller->tool(), AnnotationTool::rectangle);

        auto before = elements();
        input->drag(at({100, 100}), at({300, 250}));
        QTRY_COMPARE(elements().size(), qsizetype(1));
        const QUuid id = elements().first().id;
        QCOMPARE(controller->selectedID(), std::optional<QUuid>(id));
        QCOMPARE(*elements().first().geometry.asRect(), QRectF(100, 100, 200, 150));
        checkOneUndoStep(before, "drawn");

        input->tap('v');
        QTRY_COMPARE(controller->tool(), AnnotationTool::select);

        // Moved by its edge.
        before = elements();
        input->drag(at({100, 175}), at({150, 200}));
        QTRY_COMPARE(*element(id)->geometry.asRect(), QRectF(150, 125, 200, 150));
        checkOneUndoStep(before, "moved");
        // Undo and redo bring back the selection of their time.
        controller->setSelectedID(id);

        // Resized by its bottom-right handle.
        before = elements();
        input->drag(at({350, 275}), at({400, 300}));
        QTRY_COMPARE(*element(id)->geometry.asRect(), QRectF(150, 125, 250, 175));
        checkOneUndoStep(before, "resized");
        controller->setSelectedID(id);
        settle();

        // Turned from the rotate zone outside the top-right corner, Shift snapping the angle.
        before = elements();
        const QPointF corner(400, 125);
        const QPointF centre(275, 212.5);
        input->moveTo(at(corner + QPointF(9, -9)));
        settle();
        input->key(XTestInput::shift, true);
        input->button(1, true);
        // A quarter turn clockwise on screen about the centre, in small steps.
        const QPointF arm = corner + QPointF(9, -9) - centre;
        for (int i = 1; i <= 12; ++i) {
            const double a = qDegreesToRadians(7.0 * i);
            const QPointF turned(arm.x() * std::cos(a) - arm.y() * std::sin(a),
                                 arm.x() * std::sin(a) + arm.y() * std::cos(a));
            input->moveTo(at(centre + turned));
            settle(15);
        }
        input->button(1, false);
        input->key(XTestInput::shift, false);
        QTRY_VERIFY(element(id)->style.rotation.value_or(0) != 0);
        const double rotation = *element(id)->style.rotation;
        QCOMPARE(std::fmod(std::abs(rotation), 15.0), 0.0);
        QVERIFY2(std::abs(rotation - 84) <= 15, qPrintable(QString::number(rotation)));
        checkOneUndoStep(before, "turned");
    }

    // The zoom dial of a selected magnifier turns with a drag.
    void magnifierDial() {
        AnnotationElement lens =
            styled(AnnotationKind::magnifier(), Geometry::rect(QRectF(300, 200, 200, 200)));
        makeEditor({lens});
        controller->setSelectedID(lens.id);
        settle();
        std::optional<QPointF> dot;
        for (const auto& placement : CanvasTestAccess::worldHandles(*canvas, elements().first())) {
            if (placement.handle == Handle::lensZoom())
                dot = placement.point;
        }
        QVERIFY(dot);
        const double zoomBefore = elements().first().style.magnifierZoom.value_or(0);
        const auto before = elements();
        input->drag(at(*dot), at(*dot + QPointF(60, 0)), 15);
        QTRY_VERIFY(elements().first().style.magnifierZoom.value_or(0) != zoomBefore);
        checkOneUndoStep(before, "dial");
    }

    // Double-click a text, type two lines, Return commits; another is cancelled by Escape.
    void inlineText() {
        AnnotationElement first =
            styled(AnnotationKind::text(QStringLiteral("Note")), Geometry::point({150, 150}));
        AnnotationElement second =
            styled(AnnotationKind::text(QStringLiteral("Keep")), Geometry::point({150, 400}));
        makeEditor({first, second});

        auto before = elements();
        input->doubleClick(at({165, 165}));
        QTRY_VERIFY(canvas->isEditingText());
        // The field takes the keys: select what is there and type over it.
        input->chord({XTestInput::control}, 'a');
        input->type(QStringLiteral("First line"));
        input->chord({XTestInput::shift}, XTestInput::returnKey);
        input->type(QStringLiteral("Second"));
        settle();
        QVERIFY(canvas->isEditingText());
        input->tap(XTestInput::returnKey);
        QTRY_VERIFY(!canvas->isEditingText());
        QTRY_COMPARE(*element(first.id)->kind.textPayload(), QStringLiteral("First line\nSecond"));
        checkOneUndoStep(before, "typed");

        before = elements();
        settle(300);
        input->doubleClick(at({165, 415}));
        QTRY_VERIFY(canvas->isEditingText());
        input->type(QStringLiteral("xyz"));
        input->tap(XTestInput::escape);
        QTRY_VERIFY(!canvas->isEditingText());
        settle();
        QCOMPARE(elements(), before);
        QCOMPARE(*element(second.id)->kind.textPayload(), QStringLiteral("Keep"));
    }

    // Ctrl and the wheel over an element change its opacity, one undo step for the run.
    void opacityWheel() {
        AnnotationElement box =
            styled(AnnotationKind::rectangle(), Geometry::rect(QRectF(200, 200, 200, 100)));
        makeEditor({box});
        input->moveTo(at({200, 250}));
        settle();
        const auto before = elements();
        input->key(XTestInput::control, true);
        input->wheel(-3);
        input->key(XTestInput::control, false);
        QTRY_VERIFY(elements().first().style.opacity < 1);
        // The run ends, and becomes its undo step, once the wheel rests.
        QTest::qWait(800);
        checkOneUndoStep(before, "opacity");
    }

    // With Space held, a drag anywhere moves the selection.
    void spaceDrag() {
        AnnotationElement box =
            styled(AnnotationKind::rectangle(), Geometry::rect(QRectF(200, 200, 100, 100)));
        makeEditor({box});
        controller->setSelectedID(box.id);
        settle();
        const auto before = elements();
        input->moveTo(at({600, 450}));
        settle();
        input->key(XTestInput::space, true);
        settle();
        input->drag(at({600, 450}), at({650, 480}));
        input->key(XTestInput::space, false);
        QTRY_COMPARE(*elements().first().geometry.asRect(), QRectF(250, 230, 100, 100));
        checkOneUndoStep(before, "space-dragged");
    }

    // A picture file dragged from another program becomes a selected image element.
    void dropFromAnotherProgram() {
        makeEditor({});
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("dragged.png"));
        QVERIFY(halves(120, 80).save(path));

        QProcess source;
        source.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        source.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--drag-source"), path});
        QVERIFY(source.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(source.canReadLine() || source.waitForReadyRead(50), 15000);
        const QList<QByteArray> ready = source.readLine().trimmed().split(' ');
        QCOMPARE(ready.value(0), QByteArray("ready"));
        const QPoint from(ready.value(1).toInt(), ready.value(2).toInt());

        const auto before = elements();
        input->moveTo(from);
        settle(100);
        input->button(1, true);
        // Out of the source window in small steps, letting both programs answer each other.
        QPoint pointer = from;
        const QPoint target = at({450, 300});
        for (int i = 1; i <= 30; ++i) {
            const QPoint next = from + (target - from) * i / 30;
            input->moveTo(next);
            pointer = next;
            settle(30);
        }
        input->moveTo(pointer + QPoint(1, 1));
        // The drop lands where the source last told the canvas the pointer was; a source slowed
        // by a loaded machine tells it late.
        settle(1000);
        input->button(1, false);
        QTRY_COMPARE_WITH_TIMEOUT(elements().size(), qsizetype(1), 10000);
        const AnnotationElement image = elements().first();
        QVERIFY(image.kind.is(AnnotationKind::Case::image));
        QCOMPARE(controller->selectedID(), std::optional<QUuid>(image.id));
        QCOMPARE(image.geometry.asRect()->center(), QPointF(451, 301));
        checkOneUndoStep(before, "dropped");
        source.kill();
        source.waitForFinished(5000);
    }

    // Ctrl+V: a picture another program copied wins over copied elements; after text is
    // copied there, the copied elements are pasted.
    void pasteKeys() {
        AnnotationElement box = styled(AnnotationKind::rectangle(), Geometry::rect(QRectF(100, 100, 80, 60)));
        makeEditor({box});
        controller->setSelectedID(box.id);
        settle();
        input->chord({XTestInput::control}, 'c');
        QTRY_COMPARE(AnnotationElementClipboard::shared().elements.size(), qsizetype(1));

        copyWithXclip(QStringLiteral("image/png"), pngOf(halves(64, 48)));
        auto before = elements();
        input->moveTo(at({500, 300}));
        settle();
        input->chord({XTestInput::control}, 'v');
        QTRY_COMPARE(elements().size(), qsizetype(2));
        QVERIFY(elements().last().kind.is(AnnotationKind::Case::image));
        checkOneUndoStep(before, "pasted picture");

        copyWithXclip(QStringLiteral("text/plain"), QByteArrayLiteral("just words"));
        before = elements();
        input->chord({XTestInput::control}, 'v');
        QTRY_COMPARE(elements().size(), qsizetype(3));
        QVERIFY(elements().last().kind.is(AnnotationKind::Case::rectangle));
        QVERIFY(elements().last().id != box.id);
        checkOneUndoStep(before, "pasted elements");
    }
};

int main(int argc, char** argv) {
    if (argc > 2 && qstrcmp(argv[1], "--drag-source") == 0)
        return runDragSource(argc, argv);
    PrivateXServer server("1280x1024x24");
    if (!server.isRunning()) {
        std::fputs("tst_canvas_input_x11: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestCanvasInputX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_canvas_input_x11.moc"
