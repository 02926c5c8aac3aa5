// Editing a picture sticker in place, over fake panel windows and a manual clock: which
// stickers may be edited, the editor over the picture as displayed, finishing with pin,
// copy and save, cancelling, the manager's annotate entry and its receiver (exactly once,
// also when the sticker closes), a flattening that fails, rounded crops, the crop handles'
// share of the pointer, text recognition and translation.
#include "StickerWindowTestSupport.h"
#include "annotation/render/AnnotationRenderer.h"
#include "clipboard/OwnClipboardLedger.h"
#include "editor/canvas/AnnotationCanvasView.h"
#include "shared/localization/Localization.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/ScreenshotToast.h"
#include "stickers/content/StickerContentActions.h"
#include "stickers/content/StickerContentView.h"
#include "stickers/panel/StickerContentHost.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/window/AnnotationEditToolbarPanel.h"
#include "stickers/window/StickerImageCropOverlay.h"

#include <QApplication>
#include <QColorSpace>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>

using namespace StickerViews;
using namespace stickerwindow;
Q_DECLARE_METATYPE(StickerPayload)

namespace {

// A picture blue but for its top-left quarter, which is red.
StickerImagePayload quarter(QSize size = QSize(200, 100)) {
    StickerImagePayload payload = stillPicture(size);
    payload.image.fill(Qt::blue);
    for (int y = 0; y < size.height() / 2; ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            payload.image.setPixelColor(x, y, Qt::red);
    payload.data = encoded(payload.image, "PNG");
    return payload;
}

// A picture whose left half is red and right half blue.
StickerImagePayload halves(QSize size = QSize(200, 100)) {
    StickerImagePayload payload = stillPicture(size);
    payload.image.fill(Qt::blue);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x)
            payload.image.setPixelColor(x, y, Qt::red);
    payload.data = encoded(payload.image, "PNG");
    return payload;
}

// The newest sticker of the manager.
StickerWindowController* annotated(Stickers& stickers) {
    const QList<StickerSnapshot> all = stickers.manager().snapshots();
    return all.isEmpty() ? nullptr : stickers.manager().controller(all.last().id);
}

struct Receiver {
    QList<AnnotationResult> results;
    std::function<void(const AnnotationResult&)> callback() {
        return [this](const AnnotationResult& result) { results.append(result); };
    }
};

// Finishes the edit of a sticker that stays open, and waits for the picture to come back
// from the worker.
bool finished(StickerWindowController& controller, AnnotationAction action) {
    controller.finishEditing(action);
    return QTest::qWaitFor([&controller] { return !controller.isFinishingEdit(); }, 20000);
}

KeyboardEvent keyDown(int keyCode, const QString& characters = {}) {
    KeyboardEvent event;
    event.type = KeyboardEvent::Type::keyDown;
    event.keyCode = keyCode;
    event.charactersIgnoringModifiers = characters;
    return event;
}

} // namespace

class TestStickerEditInPlace : public QObject {
    Q_OBJECT
private slots:
    void onlyStillPicturesAreEdited_data();
    void onlyStillPicturesAreEdited();
    void editShowsThePictureAsDisplayed();
    void pinAfterCropKeepsScaleAndTopLeft();
    void cancelRestoresTheSticker();
    void copyAndSaveWriteTheEditedPicture();
    void annotateHandsTheResultBackOnce_data();
    void annotateHandsTheResultBackOnce();
    void annotateOfNoPictureEndsAtOnce();
    void finishFlattensAndEncodesOnAWorker();
    void failedFlattenKeepsTheEditOpen_data();
    void failedFlattenKeepsTheEditOpen();
    void roundedCropCorners_data();
    void roundedCropCorners();
    void cropHandlesTakeThePointerOnlyOverThemselves();
    void keysFinishAndCancel();
    void textRecognitionKeepsOnlyTheLastAnalysis();
    void translateBeginsAnEdit();
};

void TestStickerEditInPlace::onlyStillPicturesAreEdited_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<bool>("withEditorServices");
    QTest::addColumn<bool>("edits");
    QTest::newRow("still picture") << StickerPayload(stillPicture()) << true << true;
    QTest::newRow("no editor services") << StickerPayload(stillPicture()) << false << false;
    QTest::newRow("movie") << StickerPayload(movie()) << true << false;
    QTest::newRow("animation") << StickerPayload(animation()) << true << false;
    QTest::newRow("text") << StickerPayload(
                                 StickerTextPayload{QStringLiteral("Notes"), QStringLiteral("Notes"), false})
                          << true << false;
}

void TestStickerEditInPlace::onlyStillPicturesAreEdited() {
    QFETCH(StickerPayload, payload);
    QFETCH(bool, withEditorServices);
    QFETCH(bool, edits);
    Stickers stickers;
    if (!withEditorServices)
        stickers.installed = nullptr;
    const QUuid id = stickers.manager().pin(payload, nullptr, true, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    QWidget* content = controller.panel().hostWidget().rootView();
    controller.beginEditing();
    QCOMPARE(controller.isEditing(), edits);
    QCOMPARE(controller.editCanvas() != nullptr, edits);
    QCOMPARE(controller.panel().hostWidget().rootView() == content, !edits);
    // A second begin changes nothing.
    controller.beginEditing();
    QCOMPARE(controller.isEditing(), edits);
}

void TestStickerEditInPlace::editShowsThePictureAsDisplayed() {
    Stickers stickers;
    StickerRestoreState turned;
    turned.rotationQuarterTurns = 1;
    turned.flipHorizontal = true;
    const QUuid id =
        stickers.manager().pin(quarter(), nullptr, false, std::nullopt, 0, 0.0, std::nullopt, turned);
    StickerWindowController& controller = stickers.controller(id);
    const QRectF frame = controller.panel().frame();
    QVERIFY(controller.panel().ignoresMouseEvents());
    stickers.chromes.first()->reveal(frame);

    controller.beginEditing();
    QVERIFY(controller.isEditing());
    const AnnotationDocument& document = controller.editController()->document();
    // Turned a quarter clockwise, the red quarter is at the top right; mirrored, at the top left.
    QCOMPARE(document.base.size(), QSize(100, 200));
    QCOMPARE(document.base.pixel(25, 50), QColor(Qt::red).rgb());
    QCOMPARE(document.base.pixel(75, 50), QColor(Qt::blue).rgb());
    QCOMPARE(document.base.pixel(25, 150), QColor(Qt::blue).rgb());
    QCOMPARE(document.cropRect, std::optional<QRectF>(QRectF(0, 0, 100, 200)));
    QVERIFY(document.elements.isEmpty());
    QVERIFY(!controller.editController()->allowsCropTool);
    QVERIFY(controller.editCanvas()->isCropRegionMode());
    QCOMPARE(controller.panel().hostWidget().rootView(), controller.editCanvas());
    // The frame stays; a fully transparent sticker takes the pointer; the chrome is gone;
    // the sticker may take the keyboard.
    QCOMPARE(controller.panel().frame(), frame);
    QVERIFY(!controller.panel().ignoresMouseEvents());
    QVERIFY(!stickers.chromes.first()->isVisible());
    QVERIFY(controller.panel().takesFocus());
    // Crop handles over the sticker, the toolbar beside it, both belonging to it.
    QVERIFY(controller.editCropOverlay());
    QVERIFY(controller.hasCropHandleMonitor());
    QCOMPARE(stickers.platform.panelWindows->state(controller.editCropOverlay()->panel())->owner,
             &controller.panel());
    QCOMPARE(controller.editToolbar()->pinWindow(), &controller.panel());
    QVERIFY(!controller.editToolbar()->toolbar().showsPinAction());
}

void TestStickerEditInPlace::pinAfterCropKeepsScaleAndTopLeft() {
    Stickers stickers;
    StickerRestoreState state;
    state.scale = 0.5;
    state.rotationQuarterTurns = 2;
    const QUuid id = stickers.manager().pin(halves(QSize(400, 200)), nullptr, false, std::nullopt, 0,
                                            std::nullopt, std::nullopt, state);
    StickerWindowController& controller = stickers.controller(id);
    const QRectF before = controller.panel().frame();
    QCOMPARE(before.size(), QSizeF(200, 100));
    controller.beginEditing();
    // The left half of the picture as displayed (turned half round: the blue half).
    controller.editCanvas()->setCropRectFromViewRect(
        controller.editCanvas()->viewRect(QRectF(0, 0, 200, 200)));
    QVERIFY(finished(controller, AnnotationAction::pin));
    dropDeferred();

    QVERIFY(!controller.isEditing());
    QVERIFY(!controller.editCanvas());
    QVERIFY(!controller.editCropOverlay());
    QVERIFY(!controller.hasCropHandleMonitor());
    const QRectF after = controller.panel().frame();
    QCOMPARE(after.size(), QSizeF(100, 100));
    QCOMPARE(after.x(), before.x());
    QCOMPARE(after.y() + after.height(), before.y() + before.height());
    StickerSessionController& session = controller.session();
    QCOMPARE(session.scale(), 0.5);
    QCOMPARE(session.rotationQuarterTurns(), 0);
    QVERIFY(!session.flipHorizontal() && !session.flipVertical());
    const StickerImagePayload* edited = controller.payload().image();
    QVERIFY(edited);
    QCOMPARE(edited->image.size(), QSize(200, 200));
    QCOMPARE(edited->image.pixelColor(100, 100), QColor(Qt::blue));
    QCOMPARE(edited->pasteboardType, ClipboardTypes::png);
    QCOMPARE(edited->title, QStringLiteral("Capture"));
    // The sticker shows its content again, and copies the edited picture.
    QVERIFY(controller.contentView());
    QCOMPARE(controller.panel().hostWidget().rootView(), controller.contentView());
    QCOMPARE(controller.contentActions().payload(), controller.payload());
}

void TestStickerEditInPlace::cancelRestoresTheSticker() {
    Stickers stickers;
    const QUuid id = stickers.manager().pin(halves(), nullptr, false, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    const StickerPayload payload = controller.payload();
    const QRectF frame = controller.panel().frame();
    controller.beginEditing();
    controller.editCanvas()->setCropRectFromViewRect(controller.editCanvas()->viewRect(QRectF(0, 0, 50, 50)));
    QTest::mouseClick(controller.editToolbar()->toolbar().cancelButton(), Qt::LeftButton);
    dropDeferred();
    QVERIFY(!controller.isEditing());
    QVERIFY(!controller.isClosed());
    QCOMPARE(controller.payload(), payload);
    QCOMPARE(controller.panel().frame(), frame);
    QVERIFY(controller.contentView());
    QCOMPARE(stickers.manager().stickerCount(), 1);
}

void TestStickerEditInPlace::copyAndSaveWriteTheEditedPicture() {
    Stickers stickers;
    const QUuid id = stickers.manager().pin(halves(), nullptr, false, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);

    controller.beginEditing();
    controller.editCanvas()->setCropRectFromViewRect(
        controller.editCanvas()->viewRect(QRectF(0, 0, 100, 100)));
    QVERIFY(finished(controller, AnnotationAction::copy));
    const QList<ClipboardItem> items = stickers.platform.clipboard->items();
    QCOMPARE(items.size(), qsizetype(1));
    const std::optional<QByteArray> png = items.first().data(ClipboardTypes::png);
    QVERIFY(png);
    QCOMPARE(QImage::fromData(*png).size(), QSize(100, 100));
    QCOMPARE(OwnClipboardLedger::shared().kindForChangeCount(stickers.platform.clipboard->changeCount()),
             std::optional(OwnClipboardWrite::derived));
    QCOMPARE(controller.payload().image()->data.givenBytes(), *png);

    // Save lowers every sticker under the save panel and raises them after it.
    std::optional<int> levelDuringSave;
    controller.beginEditing();
    stickers.saveDialog->answer = QDir::temp().filePath(QStringLiteral("brenza-edit-in-place.png"));
    QFile::remove(*stickers.saveDialog->answer);
    stickers.saveDialog->onRun = [&] { levelDuringSave = controller.panel().level(); };
    QVERIFY(finished(controller, AnnotationAction::save));
    QCOMPARE(stickers.saveDialog->requests.size(), qsizetype(1));
    QCOMPARE(levelDuringSave, std::optional<int>(0));
    QCOMPARE(controller.panel().level(), 25);
    QCOMPARE(QImage(*stickers.saveDialog->answer).size(), QSize(100, 100));
    QFile::remove(*stickers.saveDialog->answer);
}

void TestStickerEditInPlace::annotateHandsTheResultBackOnce_data() {
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("finished");
    QTest::newRow("pin") << QStringLiteral("pin") << true;
    QTest::newRow("copy") << QStringLiteral("copy") << true;
    QTest::newRow("save") << QStringLiteral("save") << true;
    QTest::newRow("cancel") << QStringLiteral("cancel") << false;
    QTest::newRow("close") << QStringLiteral("close") << false;
}

void TestStickerEditInPlace::annotateHandsTheResultBackOnce() {
    QFETCH(QString, ending);
    QFETCH(bool, finished);
    Stickers stickers;
    Receiver receiver;
    stickers.manager().annotate(halves(), nullptr, false, receiver.callback());
    // Opened for annotating: a sticker that edits at once, offers pin, and tells nobody.
    QCOMPARE(stickers.manager().stickerCount(), 1);
    QVERIFY(stickers.pinned.isEmpty());
    QCOMPARE(stickers.changes, 0);
    StickerWindowController* controller = annotated(stickers);
    QVERIFY(controller->isEditing());
    QVERIFY(controller->isAnnotateOrigin());
    QVERIFY(controller->editToolbar()->toolbar().showsPinAction());
    QVERIFY(controller->panel().isFocusedWindow() || controller->panel().takesFocus());
    const qint64 changeCount = stickers.platform.clipboard->changeCount();

    if (ending == QLatin1String("cancel"))
        controller->cancelEditing();
    else if (ending == QLatin1String("close"))
        controller->close();
    else
        controller->finishEditing(ending == QLatin1String("pin")    ? AnnotationAction::pin
                                  : ending == QLatin1String("copy") ? AnnotationAction::copy
                                                                    : AnnotationAction::save);
    QTRY_COMPARE(receiver.results.size(), qsizetype(1));
    dropDeferred();
    QCOMPARE(receiver.results.first().isFinished(), finished);
    if (finished) {
        QCOMPARE(receiver.results.first().image.size(), QSize(200, 100));
        QCOMPARE(toRawValue(receiver.results.first().action), ending);
    }
    // The caller writes the result: the sticker copies and saves nothing itself.
    QCOMPARE(stickers.platform.clipboard->changeCount(), changeCount);
    QVERIFY(stickers.saveDialog->requests.isEmpty());
    QCOMPARE(stickers.manager().stickerCount(), 0);
}

void TestStickerEditInPlace::annotateOfNoPictureEndsAtOnce() {
    Stickers stickers;
    Receiver receiver;
    stickers.manager().annotate(movie(), nullptr, false, receiver.callback());
    QCOMPARE(receiver.results.size(), qsizetype(1));
    QVERIFY(!receiver.results.first().isFinished());
    QCOMPARE(stickers.manager().stickerCount(), 0);
    QCOMPARE(stickers.changes, 0);
    // Without editor services the sticker cannot edit: it closes and says so once.
    Stickers plain;
    plain.installed = nullptr;
    Receiver other;
    plain.manager().annotate(halves(), nullptr, false, other.callback());
    dropDeferred();
    QCOMPARE(other.results.size(), qsizetype(1));
    QVERIFY(!other.results.first().isFinished());
    QCOMPARE(plain.manager().stickerCount(), 0);
}

// The finish renders and encodes off the GUI thread: it returns at once, the edit deaf to a
// second finish or a cancel until the picture is back, which is the picture a flatten on the
// spot makes.
void TestStickerEditInPlace::finishFlattensAndEncodesOnAWorker() {
    Stickers stickers;
    std::atomic<QThread*> flattenedOn = nullptr;
    stickers.flattenEdit = [&flattenedOn](const AnnotationDocument& document, double radius) {
        flattenedOn = QThread::currentThread();
        return AnnotationRenderer::rounded(AnnotationRenderer::render(document), radius);
    };
    StickerWindowController& controller =
        stickers.controller(stickers.manager().pin(quarter(), nullptr, false, std::nullopt, 0));
    controller.beginEditing();
    controller.editCanvas()->setCropRectFromViewRect(
        controller.editCanvas()->viewRect(QRectF(0, 0, 150, 80)));
    const QImage expected = controller.flattenedEditImage();
    flattenedOn = nullptr;
    const qint64 changeCount = stickers.platform.clipboard->changeCount();

    controller.finishEditing(AnnotationAction::copy);
    QVERIFY(controller.isFinishingEdit());
    QVERIFY(controller.isEditing());
    controller.cancelEditing();
    controller.finishEditing(AnnotationAction::save);
    QCOMPARE(stickers.platform.clipboard->changeCount(), changeCount);
    QTRY_VERIFY(!controller.isFinishingEdit());
    QVERIFY(flattenedOn.load() && flattenedOn.load() != QThread::currentThread());
    QVERIFY(!controller.isEditing());
    QVERIFY(stickers.saveDialog->requests.isEmpty());
    QCOMPARE(stickers.platform.clipboard->changeCount(), changeCount + 1);
    const std::optional<QByteArray> png =
        stickers.platform.clipboard->items().value(0).data(ClipboardTypes::png);
    QVERIFY(png);
    QImage copied = QImage::fromData(*png).convertToFormat(expected.format());
    // The PNG carries its colour space; the pixels are what must match.
    copied.setColorSpace(expected.colorSpace());
    QCOMPARE(copied, expected);
    QCOMPARE(controller.payload().image()->data.givenBytes(), *png);
}

void TestStickerEditInPlace::failedFlattenKeepsTheEditOpen_data() {
    QTest::addColumn<bool>("annotating");
    QTest::newRow("pinned sticker") << false;
    QTest::newRow("annotate") << true;
}

void TestStickerEditInPlace::failedFlattenKeepsTheEditOpen() {
    QFETCH(bool, annotating);
    Stickers stickers;
    bool fails = true;
    stickers.flattenEdit = [&fails](const AnnotationDocument& document, double radius) {
        return fails ? QImage() : AnnotationRenderer::rounded(AnnotationRenderer::render(document), radius);
    };
    Receiver receiver;
    StickerWindowController* controller = nullptr;
    if (annotating) {
        stickers.manager().annotate(halves(), nullptr, false, receiver.callback());
        controller = annotated(stickers);
    } else {
        controller = &stickers.controller(stickers.manager().pin(halves(), nullptr, false, std::nullopt, 0));
        controller->beginEditing();
    }
    const StickerPayload payload = controller->payload();
    const qint64 changeCount = stickers.platform.clipboard->changeCount();
    controller->editCanvas()->setCropRectFromViewRect(
        controller->editCanvas()->viewRect(QRectF(0, 0, 50, 50)));

    for (AnnotationAction action : {AnnotationAction::copy, AnnotationAction::save, AnnotationAction::pin})
        QVERIFY(finished(*controller, action));
    dropDeferred();
    QVERIFY(controller->isEditing());
    QVERIFY(!controller->isClosed());
    QCOMPARE(controller->editController()->document().cropRect, std::optional<QRectF>(QRectF(0, 0, 50, 50)));
    QCOMPARE(ScreenshotToast::text(), L(QStringLiteral("sticker.edit.failed")));
    QCOMPARE(stickers.platform.clipboard->changeCount(), changeCount);
    QVERIFY(stickers.saveDialog->requests.isEmpty());
    QCOMPARE(controller->payload(), payload);
    QVERIFY(receiver.results.isEmpty());

    // Once flattening works again, the same edit finishes.
    fails = false;
    controller->finishEditing(AnnotationAction::pin);
    if (annotating) {
        QTRY_COMPARE(receiver.results.size(), qsizetype(1));
        QCOMPARE(receiver.results.first().image.size(), QSize(50, 50));
    } else {
        QTRY_VERIFY(!controller->isEditing());
        QCOMPARE(controller->payload().image()->image.size(), QSize(50, 50));
    }
}

void TestStickerEditInPlace::roundedCropCorners_data() {
    QTest::addColumn<double>("radius");
    QTest::addColumn<bool>("rounded");
    QTest::newRow("10 points") << 10.0 << true;
    QTest::newRow("half a point") << 0.5 << false;
    QTest::newRow("none") << 0.0 << false;
}

void TestStickerEditInPlace::roundedCropCorners() {
    QFETCH(double, radius);
    QFETCH(bool, rounded);
    Stickers stickers;
    const QUuid id = stickers.manager().pin(halves(), nullptr, false, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    controller.beginEditing();
    controller.editCropOverlay()->drawingView().onCornerRadiusChanged(radius);
    QCOMPARE(controller.editCropCornerRadius(), radius);
    const QImage flat = controller.flattenedEditImage();
    QCOMPARE(flat.size(), QSize(200, 100));
    QCOMPARE(qAlpha(flat.pixel(0, 0)) == 0, rounded);
    QCOMPARE(qAlpha(flat.pixel(100, 50)), 255);
    if (rounded) {
        // Points on the panel are pixels of the picture divided by the canvas's scale.
        const int inset = int(radius / controller.editCanvas()->imageScale() * 0.25);
        QCOMPARE(qAlpha(flat.pixel(inset, 0)), 0);
    }
    QVERIFY(!QImage::fromData(controller.flattenedEditPNG()).isNull());
}

void TestStickerEditInPlace::cropHandlesTakeThePointerOnlyOverThemselves() {
    Stickers stickers;
    const QUuid id = stickers.manager().pin(halves(), nullptr, false, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    controller.beginEditing();
    StickerImageCropOverlay& overlay = *controller.editCropOverlay();
    const CropChromeView& view = overlay.drawingView();
    const QRectF crop = view.cropRect();
    QVERIFY(crop.width() > 0);
    const QRectF frame = controller.panel().frame();
    // Screen points (y upwards) of places in the sticker's content (y downwards).
    const auto screen = [&](const QPointF& content) {
        return QPointF(frame.x() + content.x(), frame.y() + frame.height() - content.y());
    };

    controller.updateCropHandleTracking(screen(QPointF(crop.right(), crop.center().y())));
    QVERIFY(overlay.isHandleInteractive());
    QCOMPARE(view.hoverHandle(), std::optional(RectHandle::right));
    QVERIFY(!view.radiusHovered());

    // The grip's inner side: the handles reach 20 points into the crop and win nearer its edges.
    controller.updateCropHandleTracking(
        screen(view.radiusGripCentre() + QPointF(7, 7) - QPointF(view.margin, view.margin)));
    QVERIFY(overlay.isHandleInteractive());
    QVERIFY(!view.hoverHandle());
    QVERIFY(view.radiusHovered());

    controller.updateCropHandleTracking(screen(crop.center()));
    QVERIFY(!overlay.isHandleInteractive());
    QVERIFY(!view.hoverHandle());
    QVERIFY(!view.radiusHovered());

    // While a handle is dragged, moves change nothing.
    view.onDragStateChanged(true);
    controller.updateCropHandleTracking(screen(QPointF(crop.right(), crop.center().y())));
    QVERIFY(!overlay.isHandleInteractive());
    view.onDragStateChanged(false);
    // The overlay's crop writes the document's, in picture pixels.
    view.onCropRectChanged(controller.editCanvas()->viewRect(QRectF(10, 20, 30, 40)));
    const std::optional<QRectF> written = controller.editController()->document().cropRect;
    QVERIFY(written);
    QVERIFY(qAbs(written->x() - 10) < 0.01 && qAbs(written->width() - 30) < 0.01);
}

void TestStickerEditInPlace::keysFinishAndCancel() {
    Stickers stickers;
    const QUuid id = stickers.manager().pin(halves(), nullptr, true, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    QVERIFY(QTest::qWaitForWindowActive(&controller.panel()));
    // Return on a still picture begins an edit; Return in the edit copies it.
    QVERIFY(controller.input().handleKeyDown(keyDown(StickerInputController::returnKey)));
    QVERIFY(controller.isEditing());
    const qint64 changeCount = stickers.platform.clipboard->changeCount();
    QVERIFY(controller.input().handleKeyDown(keyDown(StickerInputController::returnKey)));
    // The picture comes back from the worker through the event queue.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
    QVERIFY(!controller.isEditing());
    QCOMPARE(stickers.platform.clipboard->changeCount(), changeCount + 1);
    // Escape cancels an edit without closing the sticker; the next one closes it.
    controller.beginEditing();
    QVERIFY(controller.input().handleKeyDown(keyDown(StickerInputController::escapeKey)));
    QVERIFY(!controller.isEditing());
    QVERIFY(!controller.isClosed());
    QVERIFY(controller.input().handleKeyDown(keyDown(StickerInputController::escapeKey)));
    QVERIFY(controller.isClosed());
}

void TestStickerEditInPlace::textRecognitionKeepsOnlyTheLastAnalysis() {
    Stickers stickers;
    std::atomic<int> analyses = 0;
    stickers.platform.imageAnalyzerEngine =
        std::make_shared<ScriptedImageAnalyzerEngine>([&analyses](const QImage&) {
            ImageAnalysis analysis;
            analysis.words.append({QStringLiteral("run%1").arg(++analyses), QRectF(0.1, 0.1, 0.3, 0.1), 0});
            return std::optional<ImageAnalysis>(analysis);
        });
    const QUuid id = stickers.manager().pin(halves(), nullptr, false, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    controller.beginEditing();
    AnnotationEditorController& editor = *controller.editController();
    QVERIFY(editor.supportsOCR);
    // On, off and on again within one turn: one mode change lands, one analysis counts.
    editor.toggleOCRMode();
    editor.toggleOCRMode();
    editor.toggleOCRMode();
    stickers.platform.scheduler->advance(0);
    QVERIFY(controller.editOCROverlay());
    QTRY_VERIFY(controller.editOCRText().has_value());
    QCOMPARE(editor.translation().ocrState().state, AnnotationEditorController::OCRState::Case::ready);
    QVERIFY(editor.onCopyAllRecognizedText());
    QVERIFY(
        stickers.platform.clipboard->items().first().string(ClipboardTypes::plainText)->startsWith("run"));

    editor.toggleOCRMode();
    stickers.platform.scheduler->advance(0);
    QVERIFY(!controller.editOCROverlay());
    QVERIFY(!controller.editOCRText());
    QVERIFY(!editor.onCopyAllRecognizedText());
}

void TestStickerEditInPlace::translateBeginsAnEdit() {
    Stickers stickers;
    const QUuid id = stickers.manager().pin(halves(), nullptr, false, std::nullopt, 0);
    StickerWindowController& controller = stickers.controller(id);
    controller.contentActions().translateSticker();
    QVERIFY(controller.isEditing());
    QVERIFY(controller.editController()->translateMode());
    // Through the manager's entry as well.
    Receiver receiver;
    stickers.manager().annotate(halves(), nullptr, true, receiver.callback());
    QVERIFY(annotated(stickers)->editController()->translateMode());
}

QTEST_MAIN(TestStickerEditInPlace)
#include "tst_sticker_edit_in_place.moc"
