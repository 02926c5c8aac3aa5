// A sticker's context menu and content actions over fakes and a manual clock: the entries,
// separators, check marks and Linux key labels per payload kind; the manager's extras;
// copying (edited text, derived writes), copying a picture's text (trimmed, never over a
// newer clipboard, still after the sticker closed), saving pictures and movies, translate,
// playback, shadow, zoom reset and transforms that only still pictures take.
#include "StickerViewsTestSupport.h"
#include "clipboard/OwnClipboardLedger.h"
#include "diagnostics/TextProcessingLog.h"
#include "platform/fake/FakePreviewPlayer.h"
#include "preview/MediaPlayback.h"
#include "shared/localization/Localization.h"
#include "stickers/content/StickerContentActions.h"
#include "stickers/content/StickerContextMenu.h"
#include "stickers/content/StickerPictureCanvas.h"
#include "stickers/content/StickerPictureView.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"
#include "support/FakeSaveFileDialog.h"

#include <QAction>
#include <QApplication>
#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace StickerViews;
using Action = StickerMenuModel::Action;
Q_DECLARE_METATYPE(StickerPayload)
Q_DECLARE_METATYPE(OCROutcome)

namespace {

// One sticker's actions over fakes: session, clipboard, recogniser, save panel.
struct Sticker {
    FakePlatform& platform;
    FakeClipboard clipboard;
    ScriptedTextRecognizer recognizer;
    SwitchableTranslationAvailability translation;
    ScriptedImageAnalyzerEngine analyzer;
    FakeSaveFileDialog dialog;
    FakeStickerWindow window;
    std::unique_ptr<MediaPlayback> playback;
    std::unique_ptr<StickerSessionController> session;
    std::unique_ptr<StickerContentActions> actions;
    QStringList events;
    QStringList toasts;

    Sticker(FakePlatform& platform, const StickerPayload& payload, bool analyzerSupported = true)
        : platform(platform),
          analyzer([](const QImage&) { return std::optional<ImageAnalysis>(); }, analyzerSupported) {
        session = std::make_unique<StickerSessionController>(QSizeF(200, 100), 1, *platform.scheduler,
                                                             *platform.screens);
        window.current = QRectF(100, 100, 200, 100);
        session->setWindow(&window);
        if (const StickerImagePayload* picture = payload.image(); picture && picture->videoPath)
            playback = std::make_unique<MediaPlayback>(*picture->videoPath, true, true, true, true);
        if (const StickerTextPayload* text = payload.text())
            session->setInitialText(text->text, text->isCode);
        actions = std::make_unique<StickerContentActions>(
            payload, *session,
            StickerContentActions::Services{clipboard, recognizer,
                                            [this] { return translation.isAvailable(); }, analyzer, dialog,
                                            [this](const QString& text, double) { toasts << text; }},
            playback.get());
        actions->onClose = [this] { events << "close"; };
        actions->onHideAllRequested = [this] { events << "hide all"; };
        actions->onWillPresentModal = [this] { events << "will present modal"; };
        actions->onDidDismissModal = [this] { events << "did dismiss modal"; };
        actions->onShadowChanged = [this](bool on) { events << QStringLiteral("shadow %1").arg(on); };
    }

    // The menu's entries: "---" for a separator, "✓ " before a checked entry.
    QStringList menuEntries() {
        const std::unique_ptr<QMenu> menu = actions->makeContextMenu();
        QStringList entries;
        for (const QAction* entry : menu->actions())
            entries << (entry->isSeparator()
                            ? QStringLiteral("---")
                            : (entry->isChecked() ? QStringLiteral("✓ ") : QString()) + entry->text());
        return entries;
    }

    QString clipboardText() const {
        const QList<ClipboardItem> items = clipboard.items();
        if (items.isEmpty())
            return QString();
        return items.first().string(ClipboardTypes::plainText).value_or(QString());
    }
};

StickerPayload textPayload(const QString& text = QStringLiteral("Notes")) {
    return StickerPayload(StickerTextPayload{text, QStringLiteral("Notes"), false});
}

} // namespace

class TestStickerContextMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void entriesPerKind_data();
    void entriesPerKind();
    void extrasSitBetweenSeparatorsAboveClose();
    void menuEndsTextModesFirst();
    void showContextMenuPerformsTheChosenEntry();
    void noMenuWithoutContentView();
    void copyWritesWhatTheStickerShows_data();
    void copyWritesWhatTheStickerShows();
    void copyAllText_data();
    void copyAllText();
    void lateCopyAllTextNeverOverwritesANewerClipboard();
    void copyAllTextAfterCloseStillCopies();
    void savePicture_data();
    void savePicture();
    void saveMovie();
    void saveMovieFailureKeepsTheChosenFile();
    void translate();
    void playback();
    void shadow();
    void resetZoomAboutTheCentreWhenThePointerIsOutside();
    void transformsOnlyForStillPictures();

private:
    QTemporaryDir folder_;
};

void TestStickerContextMenu::initTestCase() {
    QVERIFY(folder_.isValid());
}

void TestStickerContextMenu::entriesPerKind_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<bool>("analyzerSupported");
    QTest::addColumn<bool>("translationAvailable");
    QTest::addColumn<QStringList>("entries");
    const QStringList tail{
        "Hide Stickers\tSuper+H", "---", "✓ Show Shadow\tS", "---", "Zoom In\t=", "Zoom Out\t-",
        "Actual Size\t1"};
    const QStringList transforms{"---", "Rotate 90°\tR", "Flip Horizontally\tH", "Flip Vertically\tV"};
    const QStringList close{"---", "Close\tEsc"};
    QTest::newRow("still picture, everything available")
        << StickerPayload(stillPicture()) << true << true
        << QStringList{"Edit\tReturn",       "Select Text\tE", "Copy All Text",
                       "Translate\tShift+T", "Copy",           "Save to File…\tCtrl+S"} +
               tail + transforms + close;
    QTest::newRow("still picture without live text or translation")
        << StickerPayload(stillPicture()) << false << false
        << QStringList{"Edit\tReturn", "Copy", "Save to File…\tCtrl+S"} + tail + transforms + close;
    QTest::newRow("animated picture: no editing, no translation")
        << StickerPayload(animation()) << true << true
        << QStringList{"Select Text\tE", "Copy All Text", "Copy", "Save to File…\tCtrl+S"} + tail +
               transforms + close;
    QTest::newRow("playing movie: playback and save only")
        << StickerPayload(movie()) << true << true
        << QStringList{"Pause Video", "Copy", "Save to File…\tCtrl+S"} + tail + close;
    QTest::newRow("text") << textPayload() << true << true
                          << QStringList{"Edit Text\tReturn", "Copy"} + tail + close;
    QTest::newRow("link") << StickerPayload(StickerLinkPayload{QUrl("https://example.org"), "example.org"})
                          << true << true << QStringList{"Copy"} + tail + close;
    QTest::newRow("colours") << StickerPayload(colors(3)) << true << true
                             << QStringList{"Copy"} + tail + close;
    QTest::newRow("file") << StickerPayload(StickerFilePayload{"/d/a.zip"}) << true << true
                          << QStringList{"Copy"} + tail + close;
}

void TestStickerContextMenu::entriesPerKind() {
    QFETCH(StickerPayload, payload);
    QFETCH(bool, analyzerSupported);
    QFETCH(bool, translationAvailable);
    QFETCH(QStringList, entries);
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, payload, analyzerSupported);
    sticker.translation.available = translationAvailable;
    QCOMPARE(sticker.menuEntries(), entries);
}

void TestStickerContextMenu::extrasSitBetweenSeparatorsAboveClose() {
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, textPayload());
    // Fresh entries for each menu, which takes them.
    sticker.actions->contextMenuExtras = [] {
        return QList<QAction*>{new QAction(QStringLiteral("Move to Desktop 2")),
                               new QAction(QStringLiteral("Keep on All Desktops"))};
    };
    const QStringList entries = sticker.menuEntries();
    QCOMPARE(entries.mid(entries.size() - 5),
             (QStringList{"---", "Move to Desktop 2", "Keep on All Desktops", "---", "Close\tEsc"}));
    // The model's entries carry their actions; the extras are left as they came.
    const std::unique_ptr<QMenu> menu = sticker.actions->makeContextMenu();
    QList<std::optional<Action>> actions;
    for (const QAction* entry : menu->actions())
        actions << StickerContextMenu::actionOf(entry);
    QCOMPARE(actions.first(), std::optional(Action::toggleTextEditing));
    QCOMPARE(actions.last(), std::optional(Action::close));
    QCOMPARE(actions[actions.size() - 3], std::optional<Action>());
}

void TestStickerContextMenu::menuEndsTextModesFirst() {
    FakePlatform platform;
    platform.install();
    Sticker text(platform, textPayload());
    text.session->beginTextEditing();
    QCOMPARE(text.menuEntries().first(), QStringLiteral("Edit Text\tReturn"));
    QVERIFY(!text.session->isEditingText());

    Sticker picture(platform, StickerPayload(stillPicture()));
    picture.session->beginImageTextSelection();
    QVERIFY(picture.session->isSelectingImageText());
    QCOMPARE(picture.menuEntries().at(1), QStringLiteral("Select Text\tE"));
    QVERIFY(!picture.session->isSelectingImageText());
}

void TestStickerContextMenu::showContextMenuPerformsTheChosenEntry() {
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, textPayload());
    QWidget content;
    sticker.actions->contentRoot = [&content] { return &content; };
    QList<Qt::KeyboardModifiers> reveals;
    sticker.actions->updateCommandTransparentReveal = [&](Qt::KeyboardModifiers modifiers) {
        sticker.events << "reveal update";
        reveals << modifiers;
    };
    const auto choose = [](const QString& title) {
        QTimer::singleShot(0, [title] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            for (QAction* entry : menu->actions()) {
                if (entry->text().startsWith(title)) {
                    menu->setActiveAction(entry);
                    QTest::keyClick(menu, Qt::Key_Return);
                    return;
                }
            }
        });
    };
    choose(QStringLiteral("Hide Stickers"));
    sticker.actions->showContextMenu(QPoint(300, 200));
    choose(QStringLiteral("Close"));
    sticker.actions->showContextMenu(QPoint(300, 200));
    QCOMPARE(sticker.events, (QStringList{"hide all", "reveal update", "close", "reveal update"}));
    QVERIFY(!QApplication::activePopupWidget());
}

void TestStickerContextMenu::noMenuWithoutContentView() {
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, textPayload());
    sticker.session->beginTextEditing();
    sticker.actions->showContextMenu(QPoint(10, 10));
    sticker.actions->contentRoot = [] { return static_cast<QWidget*>(nullptr); };
    sticker.actions->showContextMenu(QPoint(10, 10));
    // Returned at once: no menu was built, so the text mode is still on.
    QVERIFY(sticker.session->isEditingText());
    QVERIFY(!QApplication::activePopupWidget());
}

void TestStickerContextMenu::copyWritesWhatTheStickerShows_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("text: as edited") << textPayload(QStringLiteral("first draft")) << "final words"
                                     << ClipboardTypes::plainText << QByteArray("final words");
    QTest::newRow("text: unedited") << textPayload(QStringLiteral("first draft")) << QString()
                                    << ClipboardTypes::plainText << QByteArray("first draft");
    const StickerImagePayload jpeg = jpegPicture();
    QTest::newRow("picture: its own bytes and type")
        << StickerPayload(jpeg) << QString() << ClipboardTypes::jpeg << jpeg.data.givenBytes();
    QTest::newRow("link: the address")
        << StickerPayload(StickerLinkPayload{QUrl("https://example.org/a b"), "x"}) << QString()
        << ClipboardTypes::plainText << QByteArray("https://example.org/a%20b");
}

void TestStickerContextMenu::copyWritesWhatTheStickerShows() {
    QFETCH(StickerPayload, payload);
    QFETCH(QString, edit);
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, payload);
    if (!edit.isEmpty())
        sticker.session->setTextContent(edit);
    sticker.actions->perform(Action::copy);
    QCOMPARE(sticker.clipboard.items().size(), qsizetype(1));
    QCOMPARE(sticker.clipboard.items().first().data(type), std::optional(data));
    QCOMPARE(OwnClipboardLedger::shared().kindForChangeCount(sticker.clipboard.changeCount()),
             std::optional(OwnClipboardWrite::derived));
}

void TestStickerContextMenu::copyAllText_data() {
    QTest::addColumn<OCROutcome>("outcome");
    QTest::addColumn<QString>("copied");
    QTest::newRow("blank lines around the text are dropped")
        << OCROutcome::recognized(QStringLiteral("\n\n  Quarterly notes\nPage 2 \n\n"))
        << "Quarterly notes\nPage 2";
    // Nothing copied, and the user is told so, as Capture Text tells it.
    QTest::newRow("only white space: no text found")
        << OCROutcome::recognized(QStringLiteral(" \n\t\n")) << QString();
    QTest::newRow("failed recognition: no text found") << OCROutcome::failed() << QString();
}

void TestStickerContextMenu::copyAllText() {
    QFETCH(OCROutcome, outcome);
    QFETCH(QString, copied);
    FakePlatform platform;
    platform.install();
    const StickerImagePayload picture = stillPicture();
    Sticker sticker(platform, StickerPayload(picture));
    sticker.clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::plainText, "before"}})});
    sticker.actions->perform(Action::copyAllImageText);
    QCOMPARE(sticker.recognizer.requests, QList<QByteArray>{picture.data.givenBytes()});
    sticker.recognizer.answer(outcome);
    // The answer comes back through the event loop.
    QTest::qWait(20);
    QCOMPARE(sticker.clipboardText(), copied.isEmpty() ? QStringLiteral("before") : copied);
    QCOMPARE(sticker.toasts, copied.isEmpty() ? QStringList{L(QStringLiteral("screenshot.captureText.empty"))}
                                              : QStringList{});
    if (!copied.isEmpty())
        QCOMPARE(OwnClipboardLedger::shared().kindForChangeCount(sticker.clipboard.changeCount()),
                 std::optional(OwnClipboardWrite::derived));

    // Text copies are for pictures only.
    Sticker text(platform, textPayload());
    text.actions->perform(Action::copyAllImageText);
    QVERIFY(text.recognizer.requests.isEmpty());
}

void TestStickerContextMenu::lateCopyAllTextNeverOverwritesANewerClipboard() {
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, StickerPayload(stillPicture()));
    sticker.actions->perform(Action::copyAllImageText);
    // The user copies something else while the picture is still being read.
    sticker.clipboard.simulateForeignWrite({ClipboardItem({{ClipboardTypes::plainText, "newer"}})});
    const qint64 count = sticker.clipboard.changeCount();
    sticker.recognizer.answer(OCROutcome::recognized(QStringLiteral("old text")));
    QTest::qWait(20);
    QCOMPARE(sticker.clipboardText(), QStringLiteral("newer"));
    QCOMPARE(sticker.clipboard.changeCount(), count);
}

void TestStickerContextMenu::copyAllTextAfterCloseStillCopies() {
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, StickerPayload(stillPicture()));
    sticker.actions->perform(Action::copyAllImageText);
    sticker.actions.reset();
    sticker.session.reset();
    sticker.recognizer.answer(OCROutcome::recognized(QStringLiteral("Read late")));
    QTRY_COMPARE(sticker.clipboardText(), QStringLiteral("Read late"));
}

void TestStickerContextMenu::savePicture_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<bool>("ownBytes");
    QTest::newRow("PNG: its own bytes") << StickerPayload(stillPicture()) << true;
    QTest::newRow("JPEG: encoded as PNG") << StickerPayload(jpegPicture()) << false;
    StickerImagePayload pixels = stillPicture();
    pixels.setPixels(pixels.image);
    QTest::newRow("pixels whose PNG was never asked for") << StickerPayload(pixels) << false;
}

void TestStickerContextMenu::savePicture() {
    QFETCH(StickerPayload, payload);
    QFETCH(bool, ownBytes);
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, payload);
    const QString path =
        folder_.filePath(QStringLiteral("%1.png").arg(QTest::currentDataTag()).replace(':', '_'));
    sticker.dialog.answer = path;
    sticker.actions->perform(Action::saveToFile);
    QCOMPARE(sticker.events, (QStringList{"will present modal", "did dismiss modal"}));
    QCOMPARE(sticker.dialog.requests.size(), qsizetype(1));
    QVERIFY(sticker.dialog.requests.first().proposedName.endsWith(QStringLiteral(".png")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    if (ownBytes)
        QCOMPARE(written, payload.image()->data.givenBytes());
    // The very pixels, whatever made the PNG; the writer tags every file sRGB.
    QImage decoded = QImage::fromData(written, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    decoded.setColorSpace(payload.image()->image.colorSpace());
    QCOMPARE(decoded, payload.image()->image.convertToFormat(QImage::Format_ARGB32_Premultiplied));

    // Cancelled: nothing written, the announcements still paired.
    Sticker cancelled(platform, payload);
    cancelled.actions->perform(Action::saveToFile);
    QCOMPARE(cancelled.events, (QStringList{"will present modal", "did dismiss modal"}));

    // Other kinds save nothing and announce nothing.
    Sticker text(platform, textPayload());
    text.dialog.answer = folder_.filePath(QStringLiteral("never.png"));
    text.actions->perform(Action::saveToFile);
    QVERIFY(text.dialog.requests.isEmpty());
    QVERIFY(text.events.isEmpty());
}

void TestStickerContextMenu::saveMovie() {
    FakePlatform platform;
    platform.install();
    const QString source = folder_.filePath(QStringLiteral("Recording 1.mp4"));
    {
        QFile file(source);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3 << 20, 'm'));
    }
    const QString destination = folder_.filePath(QStringLiteral("kept.mp4"));
    {
        QFile old(destination);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("older file");
    }
    Sticker sticker(platform, StickerPayload(movie(source)));
    sticker.dialog.answer = destination;
    sticker.actions->perform(Action::saveToFile);
    QCOMPARE(sticker.dialog.requests.first().proposedName, QStringLiteral("Recording 1.mp4"));
    QVERIFY(sticker.dialog.requests.first().nameFilter.endsWith(QStringLiteral("(*.mp4)")));
    QFile copy(destination);
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray(3 << 20, 'm'));
    QCOMPARE(sticker.events, (QStringList{"will present modal", "did dismiss modal"}));
}

void TestStickerContextMenu::saveMovieFailureKeepsTheChosenFile() {
    FakePlatform platform;
    platform.install();
    const QString destination = folder_.filePath(QStringLiteral("precious.mp4"));
    {
        QFile old(destination);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("precious");
    }
    // The movie is gone by the time it is saved: the file the user chose to replace stays.
    Sticker sticker(platform, StickerPayload(movie(folder_.filePath(QStringLiteral("vanished.mp4")))));
    sticker.dialog.answer = destination;
    sticker.actions->perform(Action::saveToFile);
    QFile kept(destination);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll(), QByteArray("precious"));
    QCOMPARE(sticker.events, (QStringList{"will present modal", "did dismiss modal"}));
}

void TestStickerContextMenu::translate() {
    FakePlatform platform;
    platform.install();
    QStringList log;
    TextProcessingLog::setEchoForTesting([&log](const QString& line) { log << line; });

    Sticker picture(platform, StickerPayload(stillPicture()));
    bool editing = false;
    bool translating = false;
    picture.actions->isEditing = [&] { return editing; };
    picture.actions->beginEditing = [&] {
        picture.events << "begin editing";
        editing = true;
    };
    picture.actions->turnOnEditorTranslation = [&] {
        if (!translating)
            picture.events << "translate in editor";
        translating = true;
    };
    picture.actions->perform(Action::translate);
    picture.actions->perform(Action::translate);
    QCOMPARE(picture.events, (QStringList{"begin editing", "translate in editor"}));
    QCOMPARE(log.size(), 2);
    QVERIFY2(log[0].contains(QStringLiteral("note  sticker translate tapped (editing=false)")),
             qPrintable(log[0]));
    QVERIFY2(log[1].contains(QStringLiteral("note  sticker translate tapped (editing=true)")),
             qPrintable(log[1]));

    // A movie cannot be edited: only the log line.
    log.clear();
    Sticker film(platform, StickerPayload(movie()));
    film.actions->isEditing = [] { return false; };
    film.actions->beginEditing = [&] { film.events << "begin editing"; };
    film.actions->turnOnEditorTranslation = [&] { film.events << "translate in editor"; };
    film.actions->perform(Action::translate);
    QVERIFY(film.events.isEmpty());
    QCOMPARE(log.size(), 1);
    TextProcessingLog::setEchoForTesting({});
}

void TestStickerContextMenu::playback() {
    FakePlatform platform;
    platform.install();
    Sticker film(platform, StickerPayload(movie()));
    QVERIFY(film.playback->isPlaying());
    film.actions->perform(Action::toggleVideoPlayback);
    QVERIFY(!film.playback->isPlaying());
    QCOMPARE(film.menuEntries().first(), QStringLiteral("Play Video"));
    film.actions->perform(Action::toggleVideoPlayback);
    QVERIFY(film.playback->isPlaying());
    QCOMPARE(film.menuEntries().first(), QStringLiteral("Pause Video"));
}

void TestStickerContextMenu::shadow() {
    FakePlatform platform;
    platform.install();
    const StickerImagePayload still = stillPicture();
    Sticker picture(platform, StickerPayload(still));
    StickerPictureView view(still.image, nullptr, true, *picture.session, *platform.screens, {});
    picture.actions->contentRoot = [&view] { return static_cast<QWidget*>(&view); };
    picture.actions->perform(Action::toggleShadow);
    QVERIFY(!view.hostView()->showsShadow());
    QCOMPARE(view.hostView()->shadowOpacity(), 0.0f);
    QVERIFY(!picture.menuEntries().contains(QStringLiteral("✓ Show Shadow\tS")));
    // On again: the window's shadow returns, the picture's own stays off.
    picture.actions->perform(Action::toggleShadow);
    QVERIFY(!view.hostView()->showsShadow());
    QCOMPARE(picture.events, (QStringList{"shadow 0", "shadow 1"}));
    QVERIFY(picture.menuEntries().contains(QStringLiteral("✓ Show Shadow\tS")));

    // A movie's picture keeps its own shadow.
    Sticker film(platform, StickerPayload(movie()));
    StickerPictureView filmView(still.image, film.playback.get(), true, *film.session, *platform.screens, {});
    film.actions->contentRoot = [&filmView] { return static_cast<QWidget*>(&filmView); };
    film.actions->perform(Action::toggleShadow);
    QVERIFY(filmView.hostView()->showsShadow());
    QCOMPARE(film.events, QStringList{"shadow 0"});
}

void TestStickerContextMenu::resetZoomAboutTheCentreWhenThePointerIsOutside() {
    FakePlatform platform;
    platform.install();
    Sticker sticker(platform, StickerPayload(StickerFilePayload{"/d/a.zip"}));
    sticker.session->setScale(2, QPointF(200, 150), StickerScaleAnimation::immediate);
    const QPointF centre = sticker.window.current.center();
    platform.screens->setPointer(QPointF(1300, 800));
    sticker.actions->perform(Action::resetZoom);
    platform.scheduler->advance(0.5);
    QCOMPARE(sticker.session->scale(), 1.0);
    QCOMPARE(sticker.session->percent(), 100);
    QCOMPARE(sticker.window.current.size(), QSizeF(200, 100));
    QCOMPARE(sticker.window.current.center(), centre);
}

void TestStickerContextMenu::transformsOnlyForStillPictures() {
    FakePlatform platform;
    platform.install();
    for (const StickerPayload& payload :
         {StickerPayload(movie()), textPayload(), StickerPayload(colors(2))}) {
        Sticker sticker(platform, payload);
        sticker.actions->rotateStickerClockwise();
        sticker.actions->flipStickerHorizontally();
        sticker.actions->flipStickerVertically();
        QCOMPARE(sticker.session->rotationQuarterTurns(), 0);
        QVERIFY(!sticker.session->flipHorizontal());
        QVERIFY(!sticker.session->flipVertical());
    }
    // A still picture without a view turns and mirrors at once.
    Sticker picture(platform, StickerPayload(stillPicture()));
    picture.actions->perform(Action::rotate90DegreesClockwise);
    picture.actions->perform(Action::flipHorizontally);
    picture.actions->perform(Action::flipVertically);
    QCOMPARE(picture.session->rotationQuarterTurns(), 1);
    QVERIFY(picture.session->flipHorizontal());
    QVERIFY(picture.session->flipVertical());
}

QTEST_MAIN(TestStickerContextMenu)
#include "tst_sticker_context_menu.moc"
