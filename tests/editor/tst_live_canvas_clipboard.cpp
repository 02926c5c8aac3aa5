// The live canvas's clipboard: copy and cut to the element clipboard the editor shares,
// pastes that move 16 points further each time, the choice between copied elements and a
// picture another program copied later, pictures pasted and dropped (placed by the backing
// scale, centred on the pointer or drop point, kept inside the canvas), pictures that must
// not be read, pasted ink that fades, and a clipboard owner slow to answer, which the main
// thread does not wait for. The whole run has a backing scale of 2.
#include "ImportTestSupport.h"
#include "LiveCanvasTestSupport.h"

#include "annotation/AnnotationImage.h"
#include "annotation/AnnotationImageDecodeCache.h"
#include "editor/session/AnnotationElementClipboard.h"
#include "editor/session/AnnotationImageImport.h"
#include "platform/ClipboardTypes.h"
#include "platform/fake/FakeClipboard.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

Q_DECLARE_METATYPE(QList<ClipboardItem>)

namespace {

using Access = LiveCanvasTestAccess;

QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::darkGreen);
    return encodedPicture(image, "png");
}

ClipboardItem pictureItem(const QByteArray& data) {
    return ClipboardItem({{ClipboardTypes::png, data}});
}

ClipboardItem textItem(const QString& text) {
    return ClipboardItem({{ClipboardTypes::plainText, text.toUtf8()}});
}

// A canvas with drawing on, counting its notices, beside the general clipboard.
struct ClipboardFixture : LiveCanvasFixture {
    explicit ClipboardFixture(QSize size = QSize(400, 300)) : LiveCanvasFixture(size) {
        canvas->setDrawingEnabled(true);
        canvas->onDocumentChange = [this] { ++notices; };
    }
    void select(const QUuid& primary, QSet<QUuid> co = {}) {
        Access::setSelectedID(*canvas, primary);
        Access::setCoSelectedIDs(*canvas, co);
    }
    // The frame of the element, which must be an image.
    QRectF imageFrame(const QUuid& id) {
        const auto element = canvas->element(id);
        if (!element || !element->kind.is(AnnotationKind::Case::image) || !element->geometry.asRect())
            return QRectF(-1, -1, -1, -1);
        return *element->geometry.asRect();
    }
    const AnnotationImage* image(const QUuid& id) {
        const int index = int(std::find_if(elements().cbegin(), elements().cend(),
                                           [&](const AnnotationElement& e) { return e.id == id; }) -
                              elements().cbegin());
        return index < elements().size() ? elements().at(index).kind.imagePayload() : nullptr;
    }

    FakeClipboard clipboard;
    int notices = 0;
};

// A paste, and the main loop run until it has finished: whether anything went in; none when
// the paste was refused or did not finish in time.
std::optional<bool> paste(LiveAnnotationCanvasView& canvas, const Clipboard& clipboard,
                          bool imageOnly = false) {
    const auto inserted = std::make_shared<std::optional<bool>>();
    const auto done = [inserted](bool in) { *inserted = in; };
    if (!(imageOnly ? canvas.pasteImage(clipboard, done) : canvas.pasteClipboard(clipboard, done)))
        return std::nullopt;
    // Decoding a large picture under the sanitizers on a busy machine takes its time.
    if (!QTest::qWaitFor([&] { return inserted->has_value(); }, 30000))
        return std::nullopt;
    return *inserted;
}

// Sends a drag's enter event and answers whether the canvas took it, and as what.
std::optional<Qt::DropAction> dragOver(LiveAnnotationCanvasView& canvas, const QMimeData& data, QPointF at) {
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&canvas, &enter);
    if (!enter.isAccepted())
        return std::nullopt;
    return enter.dropAction();
}

// The drop alone: Qt hands it to the widget that took the drag's entry.
bool sendDrop(LiveAnnotationCanvasView& canvas, const QMimeData& data, QPointF at) {
    QDropEvent event(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&canvas, &event);
    return event.isAccepted();
}

// A drag that enters at the point and drops there.
bool drop(LiveAnnotationCanvasView& canvas, const QMimeData& data, QPointF at) {
    return dragOver(canvas, data, at) && sendDrop(canvas, data, at);
}

} // namespace

class TestLiveCanvasClipboard : public QObject {
    Q_OBJECT

private slots:
    void init() {
        AnnotationElementClipboard::shared() = AnnotationElementClipboard();
        QCursor::setPos(-500, -500);
    }

    void copyAndRepeatedPaste() {
        ClipboardFixture f;
        const AnnotationElement rect = liveRectangle({10, 20, 30, 40});
        AnnotationElement badge =
            liveElement(AnnotationKind::stepBadge(QStringLiteral("1")), Geometry::point({100, 100}));
        badge.style.leaderTip = QPointF(150, 120);
        f.add(rect);
        f.add(badge);

        // Nothing selected: nothing copied, and what was stored stays.
        const AnnotationElement earlier = liveStroke({{1, 1}, {5, 5}});
        AnnotationElementClipboard::shared().elements = {earlier};
        QVERIFY(!f.canvas->copySelection(f.clipboard));
        QCOMPARE(AnnotationElementClipboard::shared().elements.size(), 1);
        QCOMPARE(AnnotationElementClipboard::shared().elements.first().id, earlier.id);

        f.select(badge.id, {rect.id});
        f.clipboard.simulateForeignWrite({textItem(QStringLiteral("older"))});
        const qint64 count = f.clipboard.changeCount();
        const auto written = f.clipboard.writtenObjects();
        QVERIFY(f.canvas->copySelection(f.clipboard));
        QCOMPARE(AnnotationElementClipboard::shared().copiedAtChangeCount, count);

        for (int n = 1; n <= 3; ++n) {
            const int notices = f.notices;
            QVERIFY(f.canvas->pasteClipboard(f.clipboard));
            QCOMPARE(f.elements().size(), 2 + 2 * n);
            QCOMPARE(f.undoSteps(), n);
            QCOMPARE(f.notices, notices + 1);
            const AnnotationElement& rectCopy = f.elements().at(2 * n);
            const AnnotationElement& badgeCopy = f.elements().at(2 * n + 1);
            const double d = 16.0 * n;
            QCOMPARE(*rectCopy.geometry.asRect(), QRectF(10 + d, 20 + d, 30, 40));
            QCOMPARE(*badgeCopy.geometry.asPoint(), QPointF(100 + d, 100 + d));
            QCOMPARE(*badgeCopy.style.leaderTip, QPointF(150 + d, 120 + d));
            QVERIFY(rectCopy.id != rect.id && badgeCopy.id != badge.id);
            // The last pasted set is the selection, the primary's copy the primary.
            QCOMPARE(f.canvas->allSelectedIDs(), (QList<QUuid>{rectCopy.id, badgeCopy.id}));
        }

        // The system clipboard is only read.
        QCOMPARE(f.clipboard.changeCount(), count);
        QCOMPARE(f.clipboard.writtenObjects(), written);

        // Undo takes the last set away.
        f.canvas->undo();
        QCOMPARE(f.elements().size(), 6);
    }

    void pasteOnAnotherCanvasAndCut() {
        ClipboardFixture first;
        ClipboardFixture second(QSize(200, 200));
        const AnnotationElement stroke = liveStroke({{10, 10}, {40, 30}});
        first.add(stroke);
        first.select(stroke.id);
        QVERIFY(first.canvas->cutSelection(first.clipboard));
        QVERIFY(first.elements().isEmpty());
        QCOMPARE(first.undoSteps(), 1);

        QVERIFY(second.canvas->pasteClipboard(first.clipboard));
        QCOMPARE(second.elements().size(), 1);
        QCOMPARE(*second.elements().first().geometry.asPath(), (QList<QPointF>{{26, 26}, {56, 46}}));

        // A cut with nothing selected copies and deletes nothing.
        first.canvas->clearSelection();
        QVERIFY(!first.canvas->cutSelection(first.clipboard));
        QCOMPARE(first.undoSteps(), 1);
    }

    void pasteChoice_data() {
        QTest::addColumn<bool>("copied");
        QTest::addColumn<QString>("later");
        QTest::addColumn<bool>("pasted");
        QTest::addColumn<QString>("inserted");
        QTest::newRow("copied, unchanged") << true << QString() << true << "rectangle";
        QTest::newRow("copied, then an image elsewhere") << true << "image" << true << "image";
        QTest::newRow("copied, then text elsewhere") << true << "text" << true << "rectangle";
        QTest::newRow("nothing copied, an image") << false << "image" << true << "image";
        QTest::newRow("nothing copied, text") << false << "text" << false << QString();
        QTest::newRow("nothing copied, nothing") << false << QString() << false << QString();
    }
    void pasteChoice() {
        QFETCH(bool, copied);
        QFETCH(QString, later);
        QFETCH(bool, pasted);
        QFETCH(QString, inserted);
        ClipboardFixture f;
        const AnnotationElement rect = liveRectangle({10, 10, 20, 20});
        f.add(rect);
        f.select(rect.id);
        if (copied)
            QVERIFY(f.canvas->copySelection(f.clipboard));
        if (later == u"image")
            f.clipboard.simulateForeignWrite({pictureItem(png(40, 30))});
        else if (later == u"text")
            f.clipboard.simulateForeignWrite({textItem(QStringLiteral("plain words"))});

        // The key is taken either way: what the clipboard holds is known only once read.
        QCOMPARE(paste(*f.canvas, f.clipboard), std::optional(pasted));
        QCOMPARE(f.elements().size(), pasted ? 2 : 1);
        QCOMPARE(f.undoSteps(), pasted ? 1 : 0);
        if (!pasted)
            return;
        const AnnotationElement& added = f.elements().last();
        QCOMPARE(added.kind.is(AnnotationKind::Case::image), inserted == u"image");
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{added.id});
    }

    void pasteRefused() {
        ClipboardFixture f;
        const AnnotationElement rect = liveRectangle({10, 10, 20, 20});
        f.add(rect);
        f.select(rect.id);
        QVERIFY(f.canvas->copySelection(f.clipboard));
        f.clipboard.simulateForeignWrite({pictureItem(png(10, 10))});

        f.canvas->setDrawingEnabled(false);
        QVERIFY(!f.canvas->pasteClipboard(f.clipboard));
        QVERIFY(!f.canvas->pasteImage(f.clipboard));

        // While text is typed the paste belongs to the field, which stays open.
        f.canvas->setDrawingEnabled(true);
        Access::openTextField(*f.canvas);
        QVERIFY(!f.canvas->pasteClipboard(f.clipboard));
        QVERIFY(!f.canvas->pasteImage(f.clipboard));
        QVERIFY(f.canvas->isEditingText());

        QCOMPARE(f.elements().size(), 1);
        QCOMPARE(f.undoSteps(), 0);
        QCOMPARE(f.notices, 0);
    }

    // At a backing scale of 2 a pixel is half a point; at most half the canvas each way;
    // centred on the pointer while it is over the canvas, else on the canvas centre.
    void imagePlacement_data() {
        QTest::addColumn<QSize>("canvasSize");
        QTest::addColumn<QSize>("pixels");
        QTest::addColumn<QPoint>("pointer");
        QTest::addColumn<QRectF>("frame");
        QTest::addColumn<QSizeF>("storedPixels");
        const QSize wide(1440, 900);
        QTest::newRow("scaled to half the canvas, top-left")
            << wide << QSize(2400, 1800) << QPoint(100, 100) << QRectF(0, 0, 600, 450) << QSizeF(2400, 1800);
        QTest::newRow("scaled to half the canvas, bottom-right")
            << wide << QSize(2400, 1800) << QPoint(1400, 880) << QRectF(840, 450, 600, 450)
            << QSizeF(2400, 1800);
        QTest::newRow("pointer outside: centred") << wide << QSize(2400, 1800) << QPoint(-20, 100)
                                                  << QRectF(420, 225, 600, 450) << QSizeF(2400, 1800);
        QTest::newRow("natural size in points")
            << wide << QSize(400, 300) << QPoint(700, 400) << QRectF(600, 325, 200, 150) << QSizeF(400, 300);
        QTest::newRow("one pixel: one point")
            << wide << QSize(1, 1) << QPoint(700, 400) << QRectF(700, 400, 1, 1) << QSizeF(1, 1);
        // The picture is read at most 256 pixels long for so small a canvas.
        QTest::newRow("small canvas reads a smaller picture")
            << QSize(100, 60) << QSize(1000, 500) << QPoint(50, 30) << QRectF(25, 18, 50, 25)
            << QSizeF(256, 128);
        // And at most 4096 for a large one.
        QTest::newRow("large canvas reads at most 4096")
            << QSize(3000, 2000) << QSize(5000, 1000) << QPoint(-1, -1) << QRectF(750, 850, 1500, 300)
            << QSizeF(4096, 819);
    }
    void imagePlacement() {
        QFETCH(QSize, canvasSize);
        QFETCH(QSize, pixels);
        QFETCH(QPoint, pointer);
        QFETCH(QRectF, frame);
        QFETCH(QSizeF, storedPixels);
        ClipboardFixture f(canvasSize);
        f.canvas->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.canvas.get()));
        QCOMPARE(f.canvas->pointsPerPixel(), 0.5);
        QCursor::setPos(f.canvas->mapToGlobal(pointer));
        f.clipboard.simulateForeignWrite({pictureItem(png(pixels.width(), pixels.height()))});

        QCOMPARE(paste(*f.canvas, f.clipboard, true), std::optional(true));
        QCOMPARE(f.elements().size(), 1);
        const QUuid id = f.elements().first().id;
        QCOMPARE(f.imageFrame(id), frame);
        QCOMPARE(f.image(id)->pixelSize(), storedPixels);
        // The default style: red, whatever the drawing colour.
        QCOMPARE(f.elements().first().style, AnnotationStyle::defaultStyle());
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{id});
        QCOMPARE(f.undoSteps(), 1);
        QCOMPARE(f.notices, 1);
    }

    void insertImageClosesTheField() {
        ClipboardFixture f;
        const AnnotationElement rect = liveRectangle({10, 10, 20, 20});
        const AnnotationElement stroke = liveStroke({{1, 1}, {9, 9}});
        f.add(rect);
        f.add(stroke);
        f.select(rect.id, {stroke.id});
        Access::openTextField(*f.canvas);
        const auto image = AnnotationImageImport::payloadFromEncoded(png(20, 10), 800);
        QVERIFY(image);

        const QUuid id = f.canvas->insertImage(*image, std::nullopt);
        QVERIFY(!f.canvas->isEditingText());
        QCOMPARE(f.elements().last().id, id);
        // Not on screen, the canvas takes its screen's scale: two pixels to a point.
        QCOMPARE(f.imageFrame(id), QRectF(195, 148, 10, 5));
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{id});
    }

    // Pictures come from other programs: what cannot or must not be read changes nothing.
    void unreadablePictures_data() {
        QTest::addColumn<QList<ClipboardItem>>("items");
        // Offered as picture data: the drag is taken, the drop reads nothing.
        QTest::addColumn<bool>("pictureType");
        QTest::newRow("too many pixels to decode")
            << QList<ClipboardItem>{pictureItem(hugeBlankPng(20000, 20000))} << true;
        QTest::newRow("broken data") << QList<ClipboardItem>{pictureItem(png(40, 40).left(60))} << true;
        QTest::newRow("a remote file")
            << QList<ClipboardItem>{ClipboardItem({{ClipboardTypes::fileURL, "https://example.com/a.png"}})}
            << false;
        QTest::newRow("text") << QList<ClipboardItem>{textItem(QStringLiteral("no picture"))} << false;
    }
    void unreadablePictures() {
        QFETCH(QList<ClipboardItem>, items);
        QFETCH(bool, pictureType);
        ClipboardFixture f;
        const AnnotationElement rect = liveRectangle({10, 10, 20, 20});
        f.add(rect);
        f.select(rect.id);
        f.clipboard.simulateForeignWrite(items);
        const AnnotationSnapshot before = Access::snapshot(*f.canvas);

        QCOMPARE(paste(*f.canvas, f.clipboard, true), std::optional(false));
        QCOMPARE(paste(*f.canvas, f.clipboard), std::optional(false));
        QMimeData data;
        for (const ClipboardItem& item : items)
            for (const auto& [type, bytes] : item.representations())
                data.setData(ClipboardTypes::mimeType(type), bytes);
        QCOMPARE(dragOver(*f.canvas, data, {50, 50}).has_value(), pictureType);
        QVERIFY(!sendDrop(*f.canvas, data, {50, 50}));

        QCOMPARE(Access::snapshot(*f.canvas), before);
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{rect.id});
        QCOMPARE(f.undoSteps(), 0);
        QCOMPARE(f.notices, 0);
    }

    void drops() {
        ClipboardFixture f(QSize(600, 400));
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const auto write = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write(QStringLiteral("notes.txt"), "plain words\n");
        // A picture whose name does not say so: its content decides.
        write(QStringLiteral("picture.dat"), png(80, 60));

        QMimeData textFile;
        textFile.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("notes.txt")))});
        QMimeData text;
        text.setText(QStringLiteral("words"));
        QMimeData pictureFile;
        pictureFile.setUrls({QUrl::fromLocalFile(dir.filePath(QStringLiteral("picture.dat")))});
        QMimeData pictureData;
        pictureData.setData(QStringLiteral("image/png"), png(40, 20));

        QCOMPARE(dragOver(*f.canvas, textFile, {10, 10}), std::nullopt);
        QCOMPARE(dragOver(*f.canvas, text, {10, 10}), std::nullopt);
        QCOMPARE(dragOver(*f.canvas, pictureFile, {10, 10}), std::optional(Qt::CopyAction));
        QCOMPARE(dragOver(*f.canvas, pictureData, {10, 10}), std::optional(Qt::CopyAction));
        QVERIFY(!drop(*f.canvas, textFile, {10, 10}));

        // With drawing off every drag is refused, also one taken before drawing went off.
        QVERIFY(dragOver(*f.canvas, pictureData, {10, 10}));
        f.canvas->setDrawingEnabled(false);
        QVERIFY(!sendDrop(*f.canvas, pictureData, {10, 10}));
        QCOMPARE(dragOver(*f.canvas, pictureData, {10, 10}), std::nullopt);
        QVERIFY(f.elements().isEmpty());
        f.canvas->setDrawingEnabled(true);

        // The picture lands centred on the drop point (widget points are image points),
        // kept inside the canvas; an open text field does not stop it and is closed.
        Access::openTextField(*f.canvas);
        QVERIFY(drop(*f.canvas, pictureFile, {300, 100}));
        QVERIFY(!f.canvas->isEditingText());
        QCOMPARE(f.imageFrame(f.elements().last().id), QRectF(280, 85, 40, 30));
        QVERIFY(drop(*f.canvas, pictureData, {595, 395}));
        QCOMPARE(f.imageFrame(f.elements().last().id), QRectF(580, 390, 20, 10));
        QCOMPARE(f.undoSteps(), 2);
        QCOMPARE(f.canvas->allSelectedIDs(), QList<QUuid>{f.elements().last().id});
    }

    // The owner of the clipboard answers late (or never): the paste returns at once and the
    // picture goes in once the answer comes, unless drawing went off in between.
    void slowOwnerAnswersLater() {
        ClipboardFixture f;
        f.clipboard.simulateForeignWrite({pictureItem(png(40, 30))});
        f.clipboard.holdReads();
        QVERIFY(f.canvas->pasteClipboard(f.clipboard));
        QCoreApplication::processEvents();
        QCOMPARE(f.clipboard.heldReads(), 1);
        QVERIFY(f.elements().isEmpty());
        f.clipboard.releaseReads();
        QTRY_COMPARE(f.elements().size(), 1);
        QVERIFY(f.elements().first().kind.is(AnnotationKind::Case::image));
        // Decoded with the read, not at the first paint.
        QVERIFY(AnnotationImageDecodeCache::isCached(f.elements().first().kind.imagePayload()->id));

        f.clipboard.holdReads();
        std::optional<bool> inserted;
        QVERIFY(f.canvas->pasteClipboard(f.clipboard, [&](bool in) { inserted = in; }));
        f.canvas->setDrawingEnabled(false);
        f.clipboard.releaseReads();
        QTRY_VERIFY(inserted.has_value());
        QVERIFY(!*inserted);
        QCOMPARE(f.elements().size(), 1);
        QCOMPARE(f.undoSteps(), 1);
    }

    void pastedInkFades() {
        ClipboardFixture f;
        f.canvas->setElementLifetime(3);
        const AnnotationElement rect = liveRectangle({10, 10, 20, 20});
        f.add(rect);
        Access::stampBirthday(*f.canvas, rect.id);
        f.select(rect.id);
        QVERIFY(f.canvas->copySelection(f.clipboard));
        f.clock.advance(2);

        QVERIFY(f.canvas->pasteClipboard(f.clipboard));
        const QUuid copy = f.elements().last().id;
        const auto image = AnnotationImageImport::payloadFromEncoded(png(8, 8), 800);
        const QUuid picture = f.canvas->insertImage(*image, QPointF(100, 100));
        QCOMPARE(Access::birthdays(*f.canvas).value(copy).at, f.clock.now());
        QCOMPARE(Access::birthdays(*f.canvas).value(picture).at, f.clock.now());
        QVERIFY(Access::expiryRunning(*f.canvas));

        // The original goes first; the pasted ink a lifetime after its paste.
        f.clock.advance(1.5);
        QCOMPARE(f.elements().size(), 2);
        f.clock.advance(2);
        QVERIFY(f.elements().isEmpty());
    }
};

int main(int argc, char** argv) {
    // As on a HiDPI screen: two pixels to a point.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestLiveCanvasClipboard test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_live_canvas_clipboard.moc"
