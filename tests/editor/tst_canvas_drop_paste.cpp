// Drops and pastes on the canvas: what a drag offers, where pictures land, which paste
// wins, and that bad input leaves the document alone.
#include "CanvasTestSupport.h"
#include "EditorTestSupport.h"
#include "ImportTestSupport.h"
#include "annotation/AnnotationImageDecodeCache.h"
#include "editor/canvas/CanvasDropPaste.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "platform/fake/FakeClipboard.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using Kind = AnnotationKind::Case;

namespace {

ClipboardItem pngItem(const QByteArray& png) {
    ClipboardItem item;
    item.setData(png, ClipboardTypes::png);
    return item;
}

ClipboardItem textItem() {
    ClipboardItem item;
    item.setString("copied words", ClipboardTypes::plainText);
    return item;
}

// Drops and pastes finish on the main thread after a read and a decode elsewhere.
struct Finish {
    bool finished = false;
    bool inserted = false;
    CanvasDropPaste::Done done() {
        return [this](bool result) {
            finished = true;
            inserted = result;
        };
    }
    // Whether anything went in, once finished (generous: a loaded machine runs the sanitized
    // decode slowly).
    bool wait() {
        if (!QTest::qWaitFor([&] { return finished; }, 60000))
            qWarning("the drop or paste never finished");
        return finished && inserted;
    }
};

bool dropAndWait(AnnotationEditorController& c, const QMimeData& data, const QPointF& at) {
    Finish finish;
    if (!CanvasDropPaste::drop(c, data, at, finish.done()))
        return false;
    return finish.wait();
}

bool pasteAndWait(AnnotationEditorController& c, const CanvasDropPaste::PasteView& view,
                  const Clipboard& clipboard) {
    Finish finish;
    if (!CanvasDropPaste::paste(c, view, clipboard, finish.done()))
        return false;
    return finish.wait();
}

std::optional<QRectF> frameOf(const AnnotationElement& element) {
    if (const auto* rect = element.geometry.asRect())
        return *rect;
    return std::nullopt;
}

} // namespace

class TestCanvasDropPaste : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QByteArray small = encodedPicture(noisePicture(64, 48), "png");
    std::unique_ptr<ScopedEditorClipboards> clipboard;

    QString path(const QString& name) const { return dir.filePath(name); }

    // "file:<name>", "url:<url>", "png:<name>" (the file's bytes as PNG data) or "text".
    std::unique_ptr<QMimeData> dragOf(const QString& offer) const {
        auto data = std::make_unique<QMimeData>();
        if (offer.startsWith("file:"))
            data->setUrls({QUrl::fromLocalFile(path(offer.mid(5)))});
        else if (offer.startsWith("url:"))
            data->setUrls({QUrl(offer.mid(4))});
        else if (offer.startsWith("png:")) {
            QFile file(path(offer.mid(4)));
            if (file.open(QIODevice::ReadOnly))
                data->setData("image/png", file.readAll());
        } else
            data->setText("dragged words");
        return data;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(path(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(bytes), bytes.size());
        };
        write("photo.png", encodedPicture(noisePicture(400, 300), "png"));
        write("small.png", small);
        QImage wide(2000, 1000, QImage::Format_RGB32);
        wide.fill(Qt::gray);
        write("wide.png", encodedPicture(wide, "png"));
        write("notes.png", "words, not pixels");
        const QByteArray jpeg = encodedPicture(noisePicture(400, 300), "jpeg");
        write("cut.jpg", jpeg.left(jpeg.size() / 2));
    }
    void init() { clipboard = std::make_unique<ScopedEditorClipboards>(); }
    void cleanup() { clipboard.reset(); }

    void dragTest_data() {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<bool>("inlineField");
        QTest::addColumn<bool>("ocrMode");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("image file") << "file:photo.png" << false << false << true;
        QTest::newRow("png data") << "png:small.png" << false << false << true;
        QTest::newRow("plain text") << "text" << false << false << false;
        QTest::newRow("text file named as png") << "file:notes.png" << false << false << false;
        QTest::newRow("remote url") << "url:https://example.com/photo.png" << false << false << false;
        QTest::newRow("image file while a text field is open") << "file:photo.png" << true << false << false;
        QTest::newRow("png data in text-recognition mode") << "png:small.png" << false << true << false;
    }
    void dragTest() {
        QFETCH(QString, offer);
        QFETCH(bool, inlineField);
        QFETCH(bool, ocrMode);
        QFETCH(bool, accepted);
        EditorFixture f;
        auto& c = f.make();
        c.supportsOCR = true;
        if (ocrMode)
            c.toggleOCRMode();
        QCOMPARE(c.ocrMode(), ocrMode);
        QCOMPARE(CanvasDropPaste::acceptsDrag(c, inlineField, *dragOf(offer)), accepted);
    }

    void drop_data() {
        QTest::addColumn<QString>("offer");
        QTest::addColumn<QPointF>("at");
        QTest::addColumn<QRectF>("expected"); // null: refused
        QTest::newRow("file at the lower-left corner is kept inside")
            << "file:photo.png" << QPointF(-50, 650) << QRectF(0, 300, 400, 300);
        QTest::newRow("png data centred on the drop")
            << "png:small.png" << QPointF(400, 300) << QRectF(368, 276, 64, 48);
        QTest::newRow("large picture shown at half the image")
            << "file:wide.png" << QPointF(400, 300) << QRectF(200, 200, 400, 200);
        QTest::newRow("plain text") << "text" << QPointF(400, 300) << QRectF();
        QTest::newRow("text file named as png") << "file:notes.png" << QPointF(400, 300) << QRectF();
        QTest::newRow("truncated jpeg file") << "file:cut.jpg" << QPointF(400, 300) << QRectF();
    }
    void drop() {
        QFETCH(QString, offer);
        QFETCH(QPointF, at);
        QFETCH(QRectF, expected);
        EditorFixture f;
        auto& c = f.make();
        const bool dropped = dropAndWait(c, *dragOf(offer), at);
        QCOMPARE(dropped, !expected.isNull());
        if (!dropped) {
            QVERIFY(c.document().elements.isEmpty());
            QVERIFY(!c.canUndo());
            QCOMPARE(f.changes, 0);
            return;
        }
        QCOMPARE(c.document().elements.size(), 1);
        const auto element = c.document().elements.first();
        QVERIFY(element.kind.is(Kind::image));
        QCOMPARE(frameOf(element), std::optional(expected));
        QCOMPARE(c.selectedID(), std::optional(element.id));
        QVERIFY(AnnotationImageDecodeCache::isCached(element.kind.imagePayload()->id));
        c.performUndo();
        QVERIFY(c.document().elements.isEmpty());
        QVERIFY(!c.canUndo());
    }

    // The canvas's own drag events: taken as a copy and dropped where the pointer is,
    // refused while an inline field is open.
    void canvasTakesDroppedPictures() {
        CanvasFixture f({}, QSize(800, 600), QSize(800, 600));
        auto& canvas = *f.canvas;
        const auto data = dragOf("png:small.png");
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent dropped(QPointF(100, 100), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                           Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &dropped);
        QVERIFY(dropped.isAccepted());
        QTRY_COMPARE(f.controller->document().elements.size(), 1);
        QCOMPARE(frameOf(f.controller->document().elements.first()), std::optional(QRectF(68, 76, 64, 48)));

        QVERIFY(CanvasTestAccess::openTextField(canvas, QPointF(10, 10)));
        QDragEnterEvent refused(QPoint(100, 100), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &refused);
        QVERIFY(!refused.isAccepted());
        // The drag is decided as it entered: a field that closes meanwhile (as when the
        // drag's source takes the focus) lets neither its moves nor its drop in.
        CanvasTestAccess::closeField(canvas);
        QVERIFY(!canvas.isEditingText());
        QDragMoveEvent moved(QPoint(120, 120), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &moved);
        QVERIFY(!moved.isAccepted());
        QDropEvent late(QPointF(120, 120), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &late);
        QVERIFY(!late.isAccepted());
        QTest::qWait(100);
        QCOMPARE(f.controller->document().elements.size(), 1);
        // The next drag, entering with no field open, is taken.
        QDragEnterEvent next(QPoint(100, 100), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&canvas, &next);
        QVERIFY(next.isAccepted());
    }

    void pastePlacement_data() {
        QTest::addColumn<QRectF>("visible");  // null: the whole image is shown
        QTest::addColumn<QPointF>("pointer"); // (-1, -1): not over the canvas
        QTest::addColumn<QRectF>("expected");
        const QPointF away(-1, -1);
        QTest::newRow("pointer over the image") << QRectF() << QPointF(100, 100) << QRectF(68, 76, 64, 48);
        QTest::newRow("pointer outside the image")
            << QRectF() << QPointF(900, 100) << QRectF(368, 276, 64, 48);
        QTest::newRow("no pointer") << QRectF() << away << QRectF(368, 276, 64, 48);
        QTest::newRow("zoomed in: centred in the shown part")
            << QRectF(0, 0, 200, 150) << away << QRectF(68, 51, 64, 48);
        QTest::newRow("zoomed in: pointer beyond the shown part")
            << QRectF(0, 0, 200, 150) << QPointF(400, 300) << QRectF(68, 51, 64, 48);
        QTest::newRow("zoomed in: pointer over the shown part")
            << QRectF(0, 0, 200, 150) << QPointF(150, 100) << QRectF(118, 76, 64, 48);
        QTest::newRow("shown part reaching past the image")
            << QRectF(600, 450, 400, 300) << away << QRectF(668, 501, 64, 48);
    }
    void pastePlacement() {
        QFETCH(QRectF, visible);
        QFETCH(QPointF, pointer);
        QFETCH(QRectF, expected);
        EditorFixture f;
        auto& c = f.make();
        (*clipboard)->simulateForeignWrite({pngItem(small)});
        CanvasDropPaste::PasteView view;
        if (!visible.isNull())
            view.visibleImageRect = visible;
        if (pointer != QPointF(-1, -1))
            view.pointerImagePoint = pointer;
        QVERIFY(pasteAndWait(c, view, **clipboard));
        QCOMPARE(c.document().elements.size(), 1);
        QCOMPARE(frameOf(c.document().elements.first()), std::optional(expected));
        QCOMPARE(c.document().elements.first().kind.imagePayload()->data, small);
        // Decoded with the read, not at the first paint.
        QVERIFY(AnnotationImageDecodeCache::isCached(c.document().elements.first().kind.imagePayload()->id));
    }

    void pastingTwiceMakesTwoSteps() {
        EditorFixture f;
        auto& c = f.make();
        (*clipboard)->simulateForeignWrite({pngItem(small)});
        for (int n = 1; n <= 2; ++n) {
            QVERIFY(pasteAndWait(c, {}, **clipboard));
            QCOMPARE(c.document().elements.size(), n);
            QCOMPARE(c.selectedID(), std::optional(c.document().elements.last().id));
        }
        QVERIFY(c.document().elements[0].id != c.document().elements[1].id);
        c.performUndo();
        QCOMPARE(c.document().elements.size(), 1);
        c.performUndo();
        QVERIFY(c.document().elements.isEmpty());
        QVERIFY(!c.canUndo());
    }

    void pasteChoice_data() {
        QTest::addColumn<bool>("copyElement");
        QTest::addColumn<QString>("copiedElsewhere"); // after the copy: "", "png" or "text"
        QTest::addColumn<int>("expected");            // AnnotationElementClipboard::Choice
        using Choice = AnnotationElementClipboard::Choice;
        QTest::newRow("copied elements win while the clipboard is unchanged")
            << true << "" << int(Choice::elements);
        QTest::newRow("a picture copied since wins") << true << "png" << int(Choice::systemImage);
        QTest::newRow("text copied since leaves the elements") << true << "text" << int(Choice::elements);
        QTest::newRow("nothing copied: the picture") << false << "" << int(Choice::systemImage);
        QTest::newRow("nothing copied, text on the clipboard") << false << "text" << int(Choice::nothing);
    }
    void pasteChoice() {
        QFETCH(bool, copyElement);
        QFETCH(QString, copiedElsewhere);
        QFETCH(int, expected);
        using Choice = AnnotationElementClipboard::Choice;
        EditorFixture f;
        auto arrow = editorElement(AnnotationKind::arrow(), Geometry::segment({10, 10}, {50, 10}));
        auto& c = f.make({arrow});
        FakeClipboard& general = **clipboard;
        // A picture already on the clipboard when the element is copied.
        general.simulateForeignWrite({pngItem(small)});
        if (copyElement) {
            c.setSelectedID(arrow.id);
            QVERIFY(c.elementCommands().copySelected(general));
        }
        if (copiedElsewhere == "png")
            general.simulateForeignWrite({pngItem(small)});
        else if (copiedElsewhere == "text")
            general.simulateForeignWrite({textItem()});
        QCOMPARE(int(AnnotationElementClipboard::shared().choice(general)), expected);

        const bool pasted = pasteAndWait(c, {}, general);
        QCOMPARE(pasted, expected != int(Choice::nothing));
        if (!pasted) {
            QCOMPARE(c.document().elements, QList<AnnotationElement>{arrow});
            QVERIFY(!c.canUndo());
            return;
        }
        QCOMPARE(c.document().elements.size(), 2);
        const auto inserted = c.document().elements.last();
        if (expected == int(Choice::elements)) {
            QVERIFY(inserted.kind.is(Kind::arrow));
            QCOMPARE(inserted.geometry, Geometry::segment({26, 26}, {66, 26}));
        } else {
            QVERIFY(inserted.kind.is(Kind::image));
        }
    }

    // Ctrl+X then Ctrl+V: everything cut comes back, even with a picture on the clipboard
    // from before the cut.
    void cutThenPasteRestoresTheCutElements() {
        EditorFixture f;
        auto a = editorRect(AnnotationKind::rectangle(), QRectF(0, 0, 10, 10));
        auto b = editorRect(AnnotationKind::ellipse(), QRectF(20, 0, 10, 10));
        auto keep = editorRect(AnnotationKind::rectangle(), QRectF(40, 0, 10, 10));
        auto& c = f.make({a, keep, b});
        (*clipboard)->simulateForeignWrite({pngItem(small)});
        c.setSelectedID(b.id);
        c.setCoSelectedIDs({a.id});
        QVERIFY(c.elementCommands().cutSelected(**clipboard));
        QCOMPARE(c.document().elements, QList<AnnotationElement>{keep});
        QVERIFY(pasteAndWait(c, {}, **clipboard));
        const auto& elements = c.document().elements;
        QCOMPARE(elements.size(), 3);
        QVERIFY(elements[1].kind.is(Kind::rectangle));
        QVERIFY(elements[2].kind.is(Kind::ellipse));
        QCOMPARE(frameOf(elements[1]), std::optional(QRectF(16, 16, 10, 10)));
        QCOMPARE(frameOf(elements[2]), std::optional(QRectF(36, 16, 10, 10)));
    }

    void badPasteChangesNothing() {
        EditorFixture f;
        auto& c = f.make();
        ClipboardItem broken;
        broken.setData(small.left(small.size() / 2), ClipboardTypes::png);
        (*clipboard)->simulateForeignWrite({broken});
        QVERIFY(!pasteAndWait(c, {}, **clipboard));
        QVERIFY(c.document().elements.isEmpty());
        QVERIFY(!c.canUndo());
        QCOMPARE(f.changes, 0);
    }
};

QTEST_MAIN(TestCanvasDropPaste)
#include "tst_canvas_drop_paste.moc"
