// Translation cards on a real X server with openbox: the kept level, the grip and the
// header handle through real pointer input, and the text-size keys and wheel.
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeGlobalPointerEvents.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "platform/linux/QtScreens.h"
#include "platform/linux/X11PanelWindows.h"
#include "support/WindowManagerSession.h"
#include "support/XProbe.h"
#include "support/XTestInput.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/CardDragControls.h"
#include "translationcard/TranslationCardController.h"
#include "translationcard/TranslationCardParts.h"
#include "translationcard/TranslationResultPanel.h"
#include "translationcard/TranslationResultView.h"

#include "core/translation/TranslationError.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <memory>

namespace {

// A card's content for these tests: a handle along the top, the grip in the corner.
class Content : public QWidget {
public:
    explicit Content(QWidget* parent = nullptr)
        : QWidget(parent), handle(new CardWindowDragHandle(this)), grip(new CardResizeGrip(this)) {
        handle->setShowsGrabCursor(true);
    }
    CardWindowDragHandle* handle;
    CardResizeGrip* grip;

protected:
    void resizeEvent(QResizeEvent*) override {
        handle->setGeometry(0, 0, width(), 32);
        grip->move(width() - CardResizeGrip::side - 3, height() - CardResizeGrip::side - 3);
    }
};

} // namespace

class TestTranslationCardX11 : public QObject {
    Q_OBJECT
    std::unique_ptr<WindowManagerSession> windowManager;
    X11PanelWindows windows;
    QtScreens screens;
    XTestInput input;
    FakeGlobalPointerEvents pointer;
    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
    TranslationPreferences preferences{
        {defaults, locale, center, nullptr, [] { return QStringLiteral("en"); }}};
    ManualScheduler clock;
    std::unique_ptr<TranslationCardController> controller;
    QList<Content*> contents;

    TranslationResultPanel* present() {
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        controller->present(image, QRectF(100, 400, 200, 40),
                            {[](const QString&) {}, [](const StickerPayload&, std::optional<QRectF>) {}});
        auto* panel = controller->panels().last();
        return QTest::qWaitForWindowExposed(panel) ? panel : nullptr;
    }
    QPoint centre(QWidget* widget) { return widget->mapToGlobal(widget->rect().center()); }
    // The card's own view, its text recognition and translation answered by the test.
    std::function<void(QList<TextBlock>)> recognized;
    AsyncCallback<TranslationPipeline::Output> translated;
    void useRealCard() {
        TranslationCardServices cards;
        cards.preferences = &preferences;
        cards.environment = environment.get();
        cards.scheduler = &clock;
        cards.isReady = [](const TranslationProviderConfiguration&) { return true; };
        cards.recognize = [&](const QImage&, const TranslationDiagnostics::RunPointer&,
                              std::function<void(QList<TextBlock>)> done) { recognized = std::move(done); };
        cards.translateBlocks =
            [&](const QList<TextBlock>&, const QImage&,
                const std::optional<TranslationProviderConfiguration>&,
                TranslationCardServices::PartialCallback, const TranslationDiagnostics::RunPointer&,
                AsyncCallback<TranslationPipeline::Output> done) { translated = std::move(done); };
        controller = std::make_unique<TranslationCardController>(
            TranslationCardController::Services{cards, windows, screens, pointer, nullptr, {}});
    }

private slots:
    void initTestCase() {
        QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
        windowManager = std::make_unique<WindowManagerSession>();
        QVERIFY2(windowManager->isRunning(), qPrintable(windowManager->error()));
        QVERIFY(input.isConnected());
    }
    void init() {
        defaults.removeObject(TranslationPreferences::cardWidthKey);
        defaults.removeObject(TranslationPreferences::cardHeightKey);
        defaults.removeObject(TranslationPreferences::cardFontSizeKey);
        preferences.setCardLayout(TranslationCardLayout::horizontal);
        TranslationCardServices cards;
        cards.preferences = &preferences;
        cards.environment = environment.get();
        cards.scheduler = &clock;
        cards.isReady = [](const TranslationProviderConfiguration&) { return true; };
        cards.recognize = [](auto&&...) {};
        cards.translateBlocks = [](auto&&...) {};
        cards.translateText = [](auto&&...) {};
        contents.clear();
        controller = std::make_unique<TranslationCardController>(TranslationCardController::Services{
            cards, windows, screens, pointer, nullptr, [this](TranslationResultPanel&) {
                contents.append(new Content);
                return contents.last();
            }});
    }
    void cleanup() {
        controller.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void cleanupTestCase() { windowManager.reset(); }

    void keepTogglesTheLevel() {
        auto* panel = present();
        QVERIFY(panel);
        QCOMPARE(windows.state(*panel)->level, TranslationResultPanel::transientLevel);
        panel->model().setKeptOnScreen(true);
        QCOMPARE(windows.state(*panel)->level, TranslationResultPanel::keptLevel);
        QVERIFY(panel->isVisible());
        panel->model().setKeptOnScreen(false);
        QCOMPARE(windows.state(*panel)->level, TranslationResultPanel::transientLevel);
        // Opens in the top-right corner of the work area, 8 points in.
        const QRectF visible = screens.screens().first().visibleFrame;
        QTRY_COMPARE(panel->frameInScreen().topLeft() + QPointF(panel->width(), panel->height()),
                     QPointF(visible.x() + visible.width() - 8, visible.y() + visible.height() - 8));
    }

    void gripResizesWithTheTopLeftFixed() {
        auto* panel = present();
        QVERIFY(panel);
        QTRY_COMPARE(panel->size(), QSize(480, 280));
        // Room to the right: the pointer cannot leave the screen.
        panel->setFrameInScreen(panel->frameInScreen().translated(-600, 0));
        QTRY_COMPARE(panel->geometry().x(), screens.screens().first().visibleFrame.width() - 488 - 600);
        const QRect before = panel->geometry();
        // The drag goes by the X server's pointer: wait until the server has the card there too
        // (under load the move can still be on its way).
        const XProbe probe;
        QTRY_COMPARE(probe.rootRect(xcb_window_t(panel->winId())).topLeft(), before.topLeft());
        const QPoint from = centre(contents.last()->grip);
        input.drag(from, from + QPoint(100, 50));
        QTRY_COMPARE(panel->size(), QSize(580, 330));
        QCOMPARE(panel->geometry().topLeft(), before.topLeft());
        QTRY_COMPARE(preferences.cardSize(), std::optional<QSizeF>(QSizeF(580, 330)));
    }

    void textSizeKeysAndWheel() {
        auto* panel = present();
        QVERIFY(panel);
        QTRY_VERIFY(panel->isActiveWindow());
        // The keys go where the X server has the focus: wait for the card there too.
        const XProbe probe;
        QTRY_COMPARE(probe.inputFocus(), xcb_window_t(panel->winId()));
        TranslationResultModel& model = panel->model();
        input.chord({XTestInput::control}, '=');
        QTRY_COMPARE(model.fontSize(), 14.0);
        input.chord({XTestInput::control}, '-');
        input.chord({XTestInput::control}, '-');
        QTRY_COMPARE(model.fontSize(), 12.0);
        input.chord({XTestInput::control}, '0');
        QTRY_COMPARE(model.fontSize(), 13.0);
        input.moveTo(centre(panel));
        input.key(XTestInput::control, true);
        for (int notch = 0; notch < 6; ++notch)
            input.wheel(1);
        input.key(XTestInput::control, false);
        QTRY_COMPARE(model.fontSize(), 14.0);
        QTest::qWait(200);
        QCOMPARE(model.fontSize(), 14.0);
    }

    void pointerOverTheRealCardShowsItsActions() {
        // The card's own view this time, holding one finished translation.
        QStringList pinned;
        useRealCard();
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        controller->present(
            image, QRectF(100, 400, 200, 40),
            {[](const QString&) {}, [&](const StickerPayload& payload,
                                        std::optional<QRectF>) { pinned.append(payload.text()->text); }});
        auto* panel = controller->panels().last();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        panel->model().setKeptOnScreen(true);
        TextBlock block;
        block.text = QStringLiteral("Hello");
        recognized({block});
        TranslationPipeline::Output output;
        output.blocks = {block};
        output.translations = {QStringLiteral("Hola")};
        output.providerID = TranslationProviderConfiguration::onDeviceID;
        output.pair = {QStringLiteral("en"), QStringLiteral("es")};
        translated(AsyncResult<TranslationPipeline::Output>::success(output));

        auto* view = panel->findChild<TranslationResultView*>();
        auto* content = view->cardContent();
        auto* translation = content->columns()[1]->box();
        auto* row =
            content->findChild<TranslationCardParts::ActionRow*>(QStringLiteral("actions-translation"));
        auto* pin = content->findChild<TranslationCardParts::PanelButton*>(QStringLiteral("translation-pin"));
        input.moveTo(translation->mapToGlobal(QPoint(30, 30)));
        QTRY_COMPARE(view->hoveredPanel(), std::optional<QString>("translation"));
        QTRY_VERIFY(row->isShown());
        input.moveTo(centre(pin));
        QTRY_COMPARE(view->hoveredButton(), std::optional<QString>("translation-pin"));
        QCOMPARE(view->hoveredPanel(), std::optional<QString>("translation"));
        // Alt held at the click pins the original with the translation.
        input.key(XTestInput::alt, true);
        input.click(centre(pin));
        input.key(XTestInput::alt, false);
        QTRY_COMPARE(pinned, QStringList{"Hello\n\nHola"});
        input.moveTo(content->columns()[0]->box()->mapToGlobal(QPoint(30, 30)));
        QTRY_COMPARE(view->hoveredPanel(), std::optional<QString>("source"));
        QTRY_VERIFY(!row->isShown());
        QVERIFY(!view->hoveredButton());
    }

    // Text already in the target language: the card asks for another one with a row of
    // language chips, and grows until the screen shows every chip whole, under the language
    // hint that a new user sees above the content and without it.
    void targetChipsShowWhole_data() {
        QTest::addColumn<bool>("hint");
        QTest::newRow("language hint shown") << true;
        QTest::newRow("no language hint") << false;
    }
    void targetChipsShowWhole() {
        QFETCH(bool, hint);
        defaults.removeObject(TranslationPreferences::hintShownKey);
        preferences.setLanguageHintDismissed(!hint);
        preferences.setCardLayout(TranslationCardLayout::vertical);
        useRealCard();
        QImage image(200, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        controller->present(image, QRectF(100, 400, 200, 40),
                            {[](const QString&) {}, [](const StickerPayload&, std::optional<QRectF>) {}});
        auto* panel = controller->panels().last();
        QVERIFY(QTest::qWaitForWindowExposed(panel));
        TextBlock block;
        block.text = QStringLiteral("The lamp is on the table.");
        recognized({block});
        translated(AsyncResult<TranslationPipeline::Output>::failure(
            std::make_exception_ptr(TranslationError::targetUndecided(QStringLiteral("en")))));
        auto* content = panel->findChild<TranslationResultView*>()->cardContent();
        QTRY_COMPARE(content->hintRow()->isVisible(), hint);
        QList<QPushButton*> chips;
        QTRY_VERIFY((chips = panel->findChildren<QPushButton*>(QRegularExpression("^target-"))).size() >= 2);

        // The card settles: its frame and its picture below the source text (where the caret
        // blinks), as the X server has them, stay the same for half a second.
        const auto grabCard = [&] {
            const QRect card = panel->geometry();
            return QGuiApplication::primaryScreen()
                ->grabWindow(0, card.x(), card.y(), card.width(), card.height())
                .toImage()
                .convertToFormat(QImage::Format_RGB32);
        };
        QImage shown;
        QRect frame;
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QTest::qWait(500);
            const QImage now = grabCard();
            const QWidget* source = content->findChild<QWidget*>(QStringLiteral("sourceSection"));
            const int below = source->mapTo(panel, QPoint(0, source->height())).y();
            const auto lower = [below](const QImage& image) {
                return image.copy(0, below, image.width(), image.height());
            };
            if (panel->geometry() == frame && lower(now) == lower(shown))
                break;
            shown = now;
            frame = panel->geometry();
            QVERIFY2(waited.elapsed() < 20000, "the card never came to rest");
        }

        // A chip shows whole when it lies inside the card and its plate runs from its top to
        // its bottom edge (the corners aside) in the colour of its middle.
        QStringList cut;
        for (const QPushButton* chip : std::as_const(chips)) {
            const QRect box(chip->mapToGlobal(QPoint(0, 0)) - frame.topLeft(), chip->size());
            bool whole = shown.rect().contains(box);
            const int x = box.left() + 4;
            const QColor plate = whole ? shown.pixelColor(x, box.center().y()) : QColor();
            for (int y = box.top() + 3; whole && y <= box.bottom() - 3; ++y) {
                const QColor seen = shown.pixelColor(x, y);
                whole = std::abs(seen.red() - plate.red()) <= 8 &&
                        std::abs(seen.green() - plate.green()) <= 8 &&
                        std::abs(seen.blue() - plate.blue()) <= 8;
            }
            if (!whole)
                cut << chip->text();
        }
        if (!cut.isEmpty())
            shown.save(QDir::temp().filePath(QStringLiteral("brenza-card-target-chips.png")));
        QCOMPARE(cut, QStringList());
    }

    void headerDragOffScreenSnapsBack() {
        auto* panel = present();
        QVERIFY(panel);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        const QPoint from = contents.last()->handle->mapToGlobal(QPoint(40, 16));
        input.drag(from, QPoint(screen.right() - 5, from.y() + 100));
        input.sync();
        // The card follows the pointer past the edge, then slides back on the test's clock.
        QVERIFY(QTest::qWaitFor([&] {
            clock.advance(0.05);
            return panel->geometry().right() == screen.right();
        }));
        QVERIFY(QRectF(screen).contains(QRectF(panel->geometry())));
        QCOMPARE(panel->geometry().y(), 8 + 100);
    }
};

QTEST_MAIN(TestTranslationCardX11)
#include "tst_translation_card_x11.moc"
