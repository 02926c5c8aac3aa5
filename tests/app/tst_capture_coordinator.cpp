// The capture coordinator over fakes: how entries prepare and start sessions, the delayed
// capture's countdown, text and translate entries, and how finished edits become
// deliveries, drop shadows, saves and stickers.
#include "CoordinatorTestSupport.h"
#include "app/coordinator/CaptureCoordinator.h"
#include "app/coordinator/CaptureRoads.h"
#include "capture/card/CaptureCardActions.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/ClipboardTypes.h"
#include "platform/PngWriter.h"
#include "recording/session/RecordingCountdown.h"
#include "screen/CaptureChromeRegistry.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "shared/settings/AppSettings.h"
#include "stickers/model/StickerPinning.h"
#include "stickers/route/StickerRoute.h"
#include "support/FakePlatform.h"
#include "translation/TranslationAvailability.h"

#include <QApplication>
#include <QBuffer>
#include <QColorSpace>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMutex>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <atomic>

Q_DECLARE_METATYPE(QList<ScreenDescription>)

class TestCaptureCoordinator : public QObject {
    Q_OBJECT
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<UnscriptedCollaborators> unscripted;
    FakeSink sink;
    FakeRegions regions;
    FakeCards cards;
    FakeAvailability availability;
    FakeStickers* stickers = nullptr;
    std::shared_ptr<FakeDecoration> decoration;
    QList<std::pair<QString, double>> toasts;
    QStringList translationLog;
    QList<QByteArray> saved;
    AppSettings settings;

    std::unique_ptr<CaptureCoordinator> make(CaptureHost* host,
                                             std::unique_ptr<CaptureFileWriter> files = {}) {
        CaptureCoordinatorServices services;
        services.regions = &regions;
        services.translationCards = &cards;
        services.translationAvailability = &availability;
        services.showToast = [this](const QString& text, double seconds) { toasts.append({text, seconds}); };
        services.writeTranslationLog = [this](const QString& line) { translationLog << line; };
        CaptureRoadServices roads;
        auto made = std::make_unique<FakeStickers>(events);
        stickers = made.get();
        roads.stickers = std::move(made);
        // Real files come with the real clipboard.
        if (files)
            roads.clipboard = std::make_unique<CaptureClipboardWriter>();
        roads.files = std::move(files);
        roads.saveFile = [this](const QByteArray& png) {
            events << "save panel";
            saved << png;
        };
        roads.showToast = services.showToast;
        roads.decorate = [decoration = decoration](const QImage& image,
                                                   double scale) -> std::optional<QImage> {
            QMutexLocker locked(&decoration->lock);
            decoration->scales << scale;
            if (decoration->fails)
                return std::nullopt;
            return FakeDecoration::decorated(image);
        };
        return unscripted->make(
            unscripted->context, host, [this] { return settings; }, std::move(services), std::move(roads),
            sink);
    }

    void setShadow(bool on) { ScreenshotDropShadow::setEnabled(on, *platform->preferences); }
    QList<double> decoratedScales() {
        QMutexLocker locked(&decoration->lock);
        return decoration->scales;
    }
    QString diagnosticsLog() {
        QFile file(ScreenshotDiagnostics::logFilePath());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private slots:
    void init() {
        events.clear();
        platform = std::make_unique<FakePlatform>();
        platform->screens->setScreens({FakeScreens::display(QRectF(0, 0, 1440, 900), 25, 70, 2),
                                       FakeScreens::display(QRectF(1440, 0, 1920, 1080), 30, 0, 1)});
        platform->install();
        unscripted = std::make_unique<UnscriptedCollaborators>();
        sink.clear();
        regions = FakeRegions();
        cards.dismissals = 0;
        cards.presented.clear();
        availability.available = true;
        decoration = std::make_shared<FakeDecoration>();
        toasts.clear();
        translationLog.clear();
        saved.clear();
        settings = AppSettings::defaultSettings();
    }
    void cleanup() {
        // Workers still decorating finish before the next test's fakes exist.
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        unscripted.reset();
        platform.reset();
    }

    // A new coordinator starts nothing and holds nothing: no countdown, no remembered
    // captures, an empty sticker manager, and nothing recording.
    void startsEmpty() {
        auto coordinator = make(nullptr);
        QVERIFY(!coordinator->delayCountdown());
        QVERIFY(coordinator->roads().decoration->undecoratedCaptures().isEmpty());
        QCOMPARE(coordinator->pinnedStickers().stickerCount(), 0);
        QCOMPARE(coordinator->stickerCount(), 0);
        QCOMPARE(coordinator->recordingState(), RecordingControlling::State::idle);
        QCOMPARE(coordinator->audioRecordingState(), AudioRecordingControlling::State::idle);
        QVERIFY(!coordinator->isRecordingAnything());
        QVERIFY(events.isEmpty());
        QVERIFY(!regions.report);
        coordinator->start();
        QVERIFY(regions.report);
        QVERIFY(events.isEmpty());
    }

    // Without a host a delay of 0 or less starts the session before the entry returns;
    // a positive delay waits on the scheduler.
    void entryWithoutHost_data() {
        QTest::addColumn<double>("delay");
        QTest::addColumn<bool>("atOnce");
        QTest::newRow("0") << 0.0 << true;
        QTest::newRow("negative") << -1.0 << true;
        QTest::newRow("menu's 0.2") << 0.2 << false;
    }
    void entryWithoutHost() {
        QFETCH(double, delay);
        QFETCH(bool, atOnce);
        auto coordinator = make(nullptr);
        coordinator->captureRegion(delay);
        QCOMPARE(events.contains("session annotate"), atOnce);
        platform->scheduler->advance(0.21);
        QCOMPARE(events, QStringList{"session annotate"});
    }

    // With a host, every entry goes through its preparation, even at 0.
    void entriesPrepareThroughTheHost_data() {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("session");
        QTest::newRow("region") << "region"
                                << "session annotate";
        QTest::newRow("text") << "text"
                              << "session captureText";
        QTest::newRow("translate") << "translate"
                                   << "session translate";
        QTest::newRow("full screen") << "fullScreen"
                                     << "session fullScreen";
        QTest::newRow("scrolling") << "scrolling"
                                   << "session scrollCapture";
    }
    void entriesPrepareThroughTheHost() {
        QFETCH(QString, entry);
        QFETCH(QString, session);
        FakeHost host;
        auto coordinator = make(&host);
        const std::map<QString, std::function<void(double)>> entries{
            {"region", [&](double d) { coordinator->captureRegion(d); }},
            {"text", [&](double d) { coordinator->captureText(d); }},
            {"translate", [&](double d) { coordinator->translateRegion(d); }},
            {"fullScreen", [&](double d) { coordinator->captureFullScreen(d); }},
            {"scrolling", [&](double d) { coordinator->captureScrolling(d); }},
        };
        entries.at(entry)(0);
        QCOMPARE(events, (QStringList{"prepare 0", session}));
        events.clear();
        entries.at(entry)(0.2);
        QCOMPARE(events, QStringList{"prepare 0.2"});
        platform->scheduler->advance(0.2);
        QCOMPARE(events, (QStringList{"prepare 0.2", session}));
    }

    void delayedCaptureWithoutSecondsUsesTheSetting() {
        settings.screenshotDelaySeconds = 0;
        auto coordinator = make(nullptr);
        coordinator->captureRegionAfterDelay(std::nullopt);
        QCOMPARE(events, QStringList{"session annotate"});
        QVERIFY(!coordinator->delayCountdown());

        events.clear();
        settings.screenshotDelaySeconds = 2;
        coordinator->captureRegionAfterDelay(std::nullopt);
        QVERIFY(events.isEmpty());
        QCOMPARE(coordinator->delayCountdown()->seconds(), 2);
    }

    // The countdown runs over the visible frame of the pointer's screen; at its end the
    // region capture starts and no countdown is pending.
    void delayedCaptureCountsDownOnThePointerScreen() {
        platform->screens->setPointer(QPointF(2000, 500));
        auto coordinator = make(nullptr);
        coordinator->captureRegionAfterDelay(3);
        QVERIFY(coordinator->delayCountdown());
        QCOMPARE(coordinator->delayCountdown()->area(), QRectF(1440, 0, 1920, 1050));
        platform->scheduler->advance(2.9);
        QVERIFY(events.isEmpty());
        QCOMPARE(coordinator->delayCountdown()->remaining(), 1);
        platform->scheduler->advance(0.2);
        QCOMPARE(events, QStringList{"session annotate"});
        QVERIFY(!coordinator->delayCountdown());

        // Off every screen: the main screen's visible frame.
        platform->screens->setPointer(QPointF(-500, -500));
        coordinator->captureRegionAfterDelay(1);
        QCOMPARE(coordinator->delayCountdown()->area(), QRectF(0, 70, 1440, 805));
        // No screen at all: a zero rectangle.
        platform->screens->setScreens({});
        coordinator->captureRegionAfterDelay(1);
        QCOMPARE(coordinator->delayCountdown()->area(), QRectF());
    }

    void cancelAndReplaceDelayedCapture() {
        auto coordinator = make(nullptr);
        QVERIFY(!coordinator->cancelDelayedCapture());
        coordinator->captureRegionAfterDelay(3);
        QVERIFY(coordinator->cancelDelayedCapture());
        QVERIFY(!coordinator->cancelDelayedCapture());
        platform->scheduler->advance(5);
        QVERIFY(events.isEmpty());

        // A replaced countdown never completes: one capture, when the second ends.
        coordinator->captureRegionAfterDelay(3);
        platform->scheduler->advance(1);
        coordinator->captureRegionAfterDelay(3);
        platform->scheduler->advance(2.5);
        QVERIFY(events.isEmpty());
        platform->scheduler->advance(1);
        QCOMPARE(events, QStringList{"session annotate"});
        platform->scheduler->advance(5);
        QCOMPARE(events.size(), qsizetype(1));
    }

    // The text is on the clipboard already; the coordinator only tells, after the
    // callback has returned. Text from a mode switch inside a session is told the same way.
    void capturedTextToasts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("fromReport");
        QTest::newRow("empty") << ""
                               << "screenshot.captureText.empty" << false;
        QTest::newRow("text") << "Hello"
                              << "screenshot.captureText.copied" << false;
        QTest::newRow("after a mode switch") << "Hello"
                                             << "screenshot.captureText.copied" << true;
    }
    void capturedTextToasts() {
        QFETCH(QString, text);
        QFETCH(QString, key);
        QFETCH(bool, fromReport);
        auto coordinator = make(nullptr);
        coordinator->start();
        if (fromReport) {
            regions.report(RegionScreenshotReport::TextCaptured{text}, ScreenshotOverlayMode::annotate);
        } else {
            coordinator->captureText(0);
            regions.tell(RegionScreenshotReport::TextCaptured{text});
        }
        QVERIFY(toasts.isEmpty());
        QCoreApplication::sendPostedEvents();
        QCOMPARE(toasts.size(), qsizetype(1));
        QCOMPARE(toasts.first().first, L(key));
        QCOMPARE(toasts.first().second, 1.6);
        QVERIFY(platform->clipboard->writtenObjects().isEmpty());
    }

    void translateUnavailableOnlyTells() {
        availability.available = false;
        FakeHost host;
        auto coordinator = make(&host);
        coordinator->translateRegion(0.2);
        QCOMPARE(translationLog, QStringList{"note  region translate requested"});
        QCOMPARE(cards.dismissals, 1);
        QCOMPARE(toasts.size(), qsizetype(1));
        QCOMPARE(toasts.first().first, L("translate.unavailable.needsOS15"));
        QCOMPARE(toasts.first().second, 2.4);
        platform->scheduler->advance(1);
        QVERIFY(host.prepared.isEmpty());
        QVERIFY(events.isEmpty());
    }

    void translatedRegionOpensACard() {
        auto coordinator = make(nullptr);
        coordinator->start();
        coordinator->translateRegion(0);
        regions.tell(RegionScreenshotReport::TranslateRegion{QImage(8, 8, QImage::Format_ARGB32),
                                                             QRectF(10, 20, 30, 40)});
        QCOMPARE(cards.presented, QList<QRectF>{QRectF(10, 20, 30, 40)});

        // The cards' buttons: copy writes derived text, pin opens a sticker at the frame.
        const auto actions = cards.hostActions();
        QVERIFY(actions);
        actions->copyText(QStringLiteral("Hola"));
        QCOMPARE(platform->clipboard->items().size(), qsizetype(1));
        QCOMPARE(platform->clipboard->items().first().string(ClipboardTypes::plainText),
                 std::optional(QStringLiteral("Hola")));
        actions->pin(StickerPayload(), QRectF(1, 2, 3, 4));
        QCOMPARE(stickers->pins.size(), qsizetype(1));
        QCOMPARE(stickers->pins.first().frame, std::optional(QRectF(1, 2, 3, 4)));
        QVERIFY(stickers->pins.first().mayTakeFocus);
        coordinator.reset();
        QVERIFY(!cards.hostActions());
    }

    // A full-screen grab arrives as a copy; its display's frame is not used, so the shadow
    // takes the main screen's scale (2 without screens).
    void fullScreenIsACopyShadowedAtTheMainScale_data() {
        QTest::addColumn<QList<ScreenDescription>>("screens");
        QTest::addColumn<double>("scale");
        QTest::newRow("main screen at 3x beside a 1x one")
            << QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900), 0, 0, 3),
                                        FakeScreens::display(QRectF(1440, 0, 1920, 1080), 0, 0, 1)}
            << 3.0;
        QTest::newRow("no screens") << QList<ScreenDescription>{} << 2.0;
    }
    void fullScreenIsACopyShadowedAtTheMainScale() {
        QFETCH(QList<ScreenDescription>, screens);
        QFETCH(double, scale);
        platform->screens->setScreens(screens);
        setShadow(true);
        auto coordinator = make(nullptr);
        coordinator->start();
        coordinator->captureFullScreen(0);
        const QImage image = imageOf(Qt::red);
        regions.tell(RegionScreenshotReport::Finished{
            AnnotationResult::finished(image, AnnotationAction::copy), QRectF(1440, 0, 1920, 1080)});
        QTRY_COMPARE(sink.deliveries.size(), qsizetype(1));
        QCOMPARE(decoratedScales(), QList<double>{scale});
        QCOMPARE(sink.deliveries.first().image, FakeDecoration::decorated(image));
        QVERIFY(sink.deliveries.first().copied);
    }

    // Every finished action leaves a file, encoded once; the shadow only for fresh copies
    // and saves; a save opens the panel with the file's bytes, a pin opens a sticker at the
    // frame with them.
    void annotationResults_data() {
        QTest::addColumn<int>("action"); // -1: cancelled
        QTest::addColumn<bool>("fresh");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<bool>("decorationFails");
        QTest::addColumn<bool>("decoratedDelivery");
        QTest::addColumn<QStringList>("expected");
        const int copy = int(AnnotationAction::copy), save = int(AnnotationAction::save),
                  pin = int(AnnotationAction::pin);
        QTest::newRow("cancelled") << -1 << true << true << false << false << QStringList{};
        QTest::newRow("copy, shadow off")
            << copy << true << false << false << false << QStringList{"deliver copy"};
        QTest::newRow("fresh copy, shadow on")
            << copy << true << true << false << true << QStringList{"deliver copy"};
        QTest::newRow("fresh save, shadow on")
            << save << true << true << false << true << QStringList{"deliver", "save panel"};
        QTest::newRow("save from the clipboard, shadow on")
            << save << false << true << false << false << QStringList{"deliver", "save panel"};
        QTest::newRow("save, shadow off")
            << save << true << false << false << false << QStringList{"deliver", "save panel"};
        QTest::newRow("pin, shadow on")
            << pin << true << true << false << false << QStringList{"deliver", "sticker"};
        QTest::newRow("failed decoration")
            << copy << true << true << true << false << QStringList{"deliver copy"};
    }
    void annotationResults() {
        QFETCH(int, action);
        QFETCH(bool, fresh);
        QFETCH(bool, shadow);
        QFETCH(bool, decorationFails);
        QFETCH(bool, decoratedDelivery);
        QFETCH(QStringList, expected);
        setShadow(shadow);
        decoration->fails = decorationFails;
        auto coordinator = make(nullptr);
        const QImage image = imageOf(Qt::blue);
        const QRectF frame(100, 200, 4, 3);
        coordinator->applyAnnotationResult(action < 0
                                               ? AnnotationResult::cancelled()
                                               : AnnotationResult::finished(image, AnnotationAction(action)),
                                           frame, fresh, std::nullopt);
        if (!expected.isEmpty())
            QTRY_VERIFY(!events.isEmpty());
        QTRY_COMPARE(events, expected);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(events, expected);

        const QImage delivered = decoratedDelivery ? FakeDecoration::decorated(image) : image;
        QCOMPARE(sink.encodes, expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            QCOMPARE(sink.deliveries.first().image, delivered);
        if (expected.contains("save panel"))
            QCOMPARE(saved, QList<QByteArray>{sink.deliveries.first().png});
        if (expected.contains("sticker")) {
            const FakeStickers::Pin& sticker = stickers->pins.first();
            QCOMPARE(sticker.payload.image()->data.givenBytes(), sink.deliveries.first().png);
            QCOMPARE(sticker.payload.image()->title, L("menu.screenshot"));
            QCOMPARE(sticker.payload.image()->image.size(), QSize(4, 3));
            QCOMPARE(sticker.frame, std::optional(frame));
            QVERIFY(sticker.mayTakeFocus);
            QCOMPARE(sticker.offset, 0.0);
        }
        // Only a successful decoration is remembered, with the plain image and its scale.
        if (decoratedDelivery)
            QCOMPARE(coordinator->roads().decoration->undecoratedCaptures(),
                     (QList<ScreenshotDecoration::Undecorated>{{delivered, image, 2.0}}));
        else
            QVERIFY(coordinator->roads().decoration->undecoratedCaptures().isEmpty());
        if (decorationFails)
            QVERIFY(diagnosticsLog().contains(
                QStringLiteral("dropShadow failed → undecorated in=4x3 out=0x0 scale=2.0 ")));
    }

    // A result without pixels is delivered nowhere; a pin whose capture could not be
    // encoded makes no sticker, and a save opens no panel.
    void unencodedResultsMakeNoStickerOrPanel() {
        auto coordinator = make(nullptr);
        coordinator->applyAnnotationResult(AnnotationResult::finished(QImage(), AnnotationAction::pin),
                                           std::nullopt, true, std::nullopt);
        QVERIFY(events.isEmpty());
        sink.encodingFails = true;
        coordinator->applyAnnotationResult(
            AnnotationResult::finished(imageOf(Qt::red), AnnotationAction::pin), std::nullopt, true,
            std::nullopt);
        coordinator->applyAnnotationResult(
            AnnotationResult::finished(imageOf(Qt::red), AnnotationAction::save), std::nullopt, false,
            std::nullopt);
        QCOMPARE(events, (QStringList{"deliver", "deliver"}));
        QVERIFY(stickers->pins.isEmpty());
        QVERIFY(saved.isEmpty());
    }

    // From a finished edit to the file through the real sink: one encode per capture
    // whatever the route, and the clipboard, the save panel and the sticker get the very
    // bytes of the file.
    void oneEncodePerCapture_data() {
        QTest::addColumn<int>("action");
        QTest::addColumn<bool>("shadow");
        QTest::newRow("copy") << int(AnnotationAction::copy) << false;
        QTest::newRow("shadowed copy") << int(AnnotationAction::copy) << true;
        QTest::newRow("shadowed save") << int(AnnotationAction::save) << true;
        QTest::newRow("pin") << int(AnnotationAction::pin) << true;
    }
    void oneEncodePerCapture() {
        QFETCH(int, action);
        QFETCH(bool, shadow);
        setShadow(shadow);
        QTemporaryDir folder;
        std::atomic<int> encodes = 0;
        auto files = std::make_unique<CaptureFileWriter>(
            Platform::preferencesStore(), [] { return QDateTime(QDate(2025, 3, 7), QTime(14, 5, 9)); },
            [&](const QByteArray& png, const QDateTime&) -> std::optional<QString> {
                QFile file(folder.filePath(QStringLiteral("shot.png")));
                if (!file.open(QIODevice::WriteOnly) || file.write(png) != png.size())
                    return std::nullopt;
                return file.fileName();
            },
            [&](const QImage& image) {
                ++encodes;
                return PngWriter::encode(image);
            });
        auto coordinator = make(nullptr, std::move(files));
        const QImage image = imageOf(Qt::blue, QSize(40, 30));
        coordinator->applyAnnotationResult(AnnotationResult::finished(image, AnnotationAction(action)),
                                           QRectF(100, 200, 40, 30), true, 2.0);
        // The file reaches the recent captures once it is in place.
        QTRY_COMPARE(sink.media.size(), qsizetype(1));
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(encodes.load(), 1);

        QFile file(folder.filePath(QStringLiteral("shot.png")));
        QCOMPARE(sink.media.first(), QUrl::fromLocalFile(file.fileName()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        const bool shadowed = shadow && AnnotationAction(action) != AnnotationAction::pin;
        const QImage expected = shadowed ? FakeDecoration::decorated(image) : image;
        QImage decoded = QImage::fromData(bytes, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
        decoded.setColorSpace(QColorSpace());
        QCOMPARE(decoded, expected);
        switch (AnnotationAction(action)) {
        case AnnotationAction::copy:
            QCOMPARE(platform->clipboard->items().value(0).data(ClipboardTypes::png), bytes);
            break;
        case AnnotationAction::save:
            QCOMPARE(saved, QList<QByteArray>{bytes});
            break;
        case AnnotationAction::pin:
            QCOMPARE(stickers->pins.size(), qsizetype(1));
            QCOMPARE(stickers->pins.first().payload.image()->data.givenBytes(), bytes);
            QCOMPARE(stickers->pins.first().frame, std::optional(QRectF(100, 200, 40, 30)));
            break;
        }
    }

    void newestFourUndecoratedAreKept() {
        setShadow(true);
        auto coordinator = make(nullptr);
        QList<QImage> images;
        for (int i = 0; i < 5; ++i) {
            images << imageOf(QColor(i * 40, 0, 0));
            coordinator->applyAnnotationResult(
                AnnotationResult::finished(images.last(), AnnotationAction::copy), std::nullopt, true, 1.5);
            // One at a time: two results finishing together may land in either order.
            QTRY_COMPARE(sink.deliveries.size(), qsizetype(i + 1));
        }
        const auto kept = coordinator->roads().decoration->undecoratedCaptures();
        QCOMPARE(kept.size(), qsizetype(4));
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(kept.at(i).image, images.at(i + 1));
            QCOMPARE(kept.at(i).scale, 1.5);
        }
        // Found by the delivered pixels themselves, and by equal ones.
        QCOMPARE(coordinator->roads().decoration->undecoratedCapture(sink.deliveries.last().image)->image,
                 images.last());
        QCOMPARE(coordinator->roads()
                     .decoration->undecoratedCapture(FakeDecoration::decorated(images.last()))
                     ->image,
                 images.last());
        QVERIFY(
            !coordinator->roads().decoration->undecoratedCapture(FakeDecoration::decorated(images.first())));
        QVERIFY(!coordinator->roads().decoration->undecoratedCapture(QImage()));
        QVERIFY(diagnosticsLog().contains(
            QRegularExpression(QStringLiteral("dropShadow ok in=4x3 out=6x5 scale=1.5 \\d+ms"))));
    }

    // A result that arrives once the coordinator has gone is dropped.
    void lateResultsAreDropped() {
        setShadow(true);
        auto coordinator = make(nullptr);
        coordinator->start();
        coordinator->captureRegion(0);
        coordinator->applyAnnotationResult(
            AnnotationResult::finished(imageOf(Qt::red), AnnotationAction::copy), std::nullopt, true,
            std::nullopt);
        coordinator.reset();
        regions.tell(RegionScreenshotReport::Finished{
            AnnotationResult::finished(imageOf(Qt::green), AnnotationAction::copy), QRectF()});
        QThreadPool::globalInstance()->waitForDone();
        QTest::qWait(20);
        QVERIFY(sink.deliveries.isEmpty());
    }

    void shadowLogLine_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("scale");
        QTest::addColumn<QString>("line");
        QTest::newRow("ok at 2") << true << 2.0 << "dropShadow ok in=1200x800 out=1320x960 scale=2.0 12ms";
        QTest::newRow("fraction") << true << 1.25 << "dropShadow ok in=1200x800 out=1320x960 scale=1.25 12ms";
        QTest::newRow("shortest form")
            << true << 0.1 << "dropShadow ok in=1200x800 out=1320x960 scale=0.1 12ms";
        QTest::newRow("failed") << false << 1.0
                                << "dropShadow failed → undecorated in=1200x800 out=0x0 scale=1.0 12ms";
    }
    void shadowLogLine() {
        QFETCH(bool, ok);
        QFETCH(double, scale);
        QFETCH(QString, line);
        QCOMPARE(ScreenshotDecoration::logLine(ok, QSize(1200, 800), QSize(1320, 960), scale, 12), line);
    }

    // The tray hears of every change of the stickers the manager reports: pins and closes,
    // and all shown or hidden at once; without a listener nothing happens.
    void stickerChangesReachTheTray() {
        FakeHost host;
        auto coordinator = make(&host);
        stickers->onStickersChanged();
        stickers->onVisibilityChanged();
        int changes = 0;
        coordinator->onStickersChanged = [&] { ++changes; };
        stickers->onStickersChanged();
        stickers->onVisibilityChanged();
        QCOMPARE(changes, 2);
        coordinator->toggleAllStickers();
        QCOMPARE(stickers->toggles, 1);
    }

    // An image opened for editing: encoded, shown as a sticker being edited near no
    // window; its result is delivered with the caller's scale and freshness.
    void annotateFeedsItsResultBack() {
        setShadow(true);
        FakeHost host;
        auto coordinator = make(&host);
        QImage image(6, 5, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::green);
        coordinator->annotate(image, 2, true, true);
        // Its PNG is made on a worker first.
        QVERIFY(stickers->edited.isEmpty());
        QTRY_COMPARE(stickers->edited.size(), qsizetype(1));
        QCOMPARE(stickers->editedNear, nullptr);
        QVERIFY(stickers->translating);
        QVERIFY(stickers->edited.first().image());
        const StickerImagePayload& picture = *stickers->edited.first().image();
        QCOMPARE(picture.image, image);
        QCOMPARE(picture.data.givenBytes(), PngWriter::encode(image));
        QCOMPARE(picture.source, StickerImagePayload::Source::imageData());
        QVERIFY(stickers->pins.isEmpty());

        const QImage edited = imageOf(Qt::yellow);
        stickers->onResult(AnnotationResult::finished(edited, AnnotationAction::copy));
        QTRY_COMPARE(sink.deliveries.size(), qsizetype(1));
        QCOMPARE(decoratedScales(), QList<double>{2.0});

        // Not fresh: delivered as it came.
        coordinator->annotate(image, 1, false, false);
        QTRY_COMPARE(stickers->edited.size(), qsizetype(2));
        stickers->onResult(AnnotationResult::finished(edited, AnnotationAction::copy));
        QCOMPARE(sink.deliveries.size(), qsizetype(2));
        QCOMPARE(sink.deliveries.last().image, edited);
    }

    // The reports of a running session reach the same roads as the entries.
    void startWiresTheSessionReports() {
        auto coordinator = make(nullptr);
        int presentations = 0;
        coordinator->onPresentationToggleRequested = [&] { ++presentations; };
        coordinator->start();
        regions.report(
            RegionScreenshotReport::Finished{
                AnnotationResult::finished(imageOf(Qt::red), AnnotationAction::save), QRectF(0, 0, 4, 3)},
            ScreenshotOverlayMode::annotate);
        QCOMPARE(events, (QStringList{"deliver", "save panel"}));
        regions.report(
            RegionScreenshotReport::TranslateRegion{QImage(2, 2, QImage::Format_ARGB32), QRectF(5, 5, 2, 2)},
            ScreenshotOverlayMode::annotate);
        QCOMPARE(cards.presented.size(), qsizetype(1));
        regions.report(RegionScreenshotReport::SwitchToPresentation{}, ScreenshotOverlayMode::annotate);
        QCOMPARE(presentations, 1);
        // The session may outlive the coordinator; presentation mode is toggled all the same.
        coordinator.reset();
        regions.report(RegionScreenshotReport::SwitchToPresentation{}, ScreenshotOverlayMode::annotate);
        QCOMPARE(presentations, 2);
    }

    // The stand-in countdown: once a second, completing once; cancelled or destroyed, never.
    void countdownCompletesOnce() {
        int completions = 0;
        CaptureChromeRegistry chrome;
        RecordingCountdown countdown(Platform::scheduler(), Platform::screens(), Platform::windowServer(),
                                     chrome, 2);
        countdown.run(QRectF(0, 0, 10, 10), [&] { ++completions; });
        platform->scheduler->advance(1);
        QCOMPARE(countdown.remaining(), 1);
        platform->scheduler->advance(5);
        QCOMPARE(completions, 1);
        QVERIFY(!countdown.isRunning());
        countdown.run(QRectF(), [&] { ++completions; });
        countdown.cancel();
        {
            RecordingCountdown dropped(Platform::scheduler(), Platform::screens(), Platform::windowServer(),
                                       chrome, 1);
            dropped.run(QRectF(), [&] { ++completions; });
        }
        platform->scheduler->advance(5);
        QCOMPARE(completions, 1);
        QCOMPARE(RecordingCountdown(Platform::scheduler(), Platform::screens(), Platform::windowServer(),
                                    chrome, 0)
                     .seconds(),
                 1);
    }
};

QTEST_MAIN(TestCaptureCoordinator)
#include "tst_capture_coordinator.moc"
