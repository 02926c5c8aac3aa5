// The coordinator over the roads the composition root makes, with fake recorders, a fake
// audio panel and a scripted scroll session: session reports reach the recorders, and
// recordings, snapshots and scroll captures end in files, cards and stickers.
#include "platform/ClipboardTypes.h"
#include "recording/RoutesTestSupport.h"
#include "screen/ScreenshotDiagnostics.h"
#include "shared/localization/Localization.h"
#include "stickers/route/StickerRoute.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestCaptureRoutes : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QUrl writeFile(const QString& name, const QByteArray& data) {
        const QString path = dir.filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return QUrl::fromLocalFile(path);
    }

private slots:
    // A region armed in a screenshot session that was not picking one reaches the recorder,
    // and so does a switch to audio recording.
    void sessionReportsReachTheRecorders() {
        RoutesFixture f;
        f.coordinator->start();
        f.regions.report(
            RegionScreenshotReport::RecordStart{QRectF(5, 5, 40, 30), 7u, RecordingFormat::gif, true},
            ScreenshotOverlayMode::annotate);
        QCOMPARE(f.recorder.calls, QStringList{"picked 7"});
        f.regions.report(RegionScreenshotReport::SwitchToAudio{}, ScreenshotOverlayMode::annotate);
        QCOMPARE(f.audio.calls, QStringList{"start"});
    }

    // Every report of a region session reaches its road whichever entry started the session,
    // the same as from a session started for it; only what was annotated depends on the entry:
    // a session started for text, a scrolling capture or a translation drops it.
    void regionReportsReachTheirRoads_data() {
        QTest::addColumn<int>("startedIn"); // a ScreenshotOverlayMode; -1: the display taken whole
        QTest::addColumn<int>("report");    // the kind's index in RegionScreenshotReport::Any
        QTest::addColumn<QStringList>("expected");
        using M = ScreenshotOverlayMode;
        const auto row = [](const char* name, std::optional<M> mode, int report, QStringList expected) {
            QTest::newRow(name) << (mode ? int(*mode) : -1) << report << expected;
        };
        enum { finish, text, record, scroll, translate, audio, presentation };
        row("annotated", M::annotate, finish, {"delivered"});
        row("annotated while picking a recording", M::record, finish, {"delivered"});
        row("display taken whole", std::nullopt, finish, {"delivered"});
        row("annotation of a text session dropped", M::captureText, finish, {});
        row("annotation of a scrolling session dropped", M::scrollCapture, finish, {});
        row("annotation of a translate session dropped", M::translate, finish, {});
        row("text asked", M::captureText, text, {"text"});
        row("text switched to", M::annotate, text, {"text"});
        row("record asked", M::record, record, {"picked 7"});
        row("record switched to", M::annotate, record, {"picked 7"});
        row("scroll asked", M::scrollCapture, scroll, {"scroll session"});
        row("scroll switched to", M::annotate, scroll, {"scroll session"});
        row("translate asked", M::translate, translate, {"card"});
        row("translate switched to", M::annotate, translate, {"card"});
        row("audio", M::translate, audio, {"audio"});
        row("presentation", M::annotate, presentation, {"presentation"});
    }
    void regionReportsReachTheirRoads() {
        QFETCH(int, startedIn);
        QFETCH(int, report);
        QFETCH(QStringList, expected);
        namespace R = RegionScreenshotReport;
        const QRectF rect(5, 5, 40, 30);
        const R::Any reports[] = {
            R::Finished{AnnotationResult::finished(imageOf(Qt::red), AnnotationAction::copy), rect},
            R::TextCaptured{QStringLiteral("Hello")},
            R::RecordStart{rect, 7u, RecordingFormat::gif, true},
            R::ScrollRegion{rect, std::nullopt},
            R::TranslateRegion{imageOf(Qt::green), rect},
            R::SwitchToAudio{},
            R::SwitchToPresentation{}};
        static_assert(std::size(reports) == std::variant_size_v<R::Any>);
        RoutesFixture f;
        f.setShadow(false);
        int presentations = 0;
        f.coordinator->onPresentationToggleRequested = [&] { ++presentations; };
        f.coordinator->start();
        f.regions.report(reports[report],
                         startedIn < 0 ? std::nullopt : std::optional(ScreenshotOverlayMode(startedIn)));
        RoutesFixture::settle();
        QStringList seen;
        if (!f.sink.deliveries.isEmpty())
            seen << "delivered";
        if (!f.toasts.isEmpty())
            seen << "text";
        seen << f.recorder.calls;
        if (events.contains("scroll session"))
            seen << "scroll session";
        if (!f.translationCards.presented.isEmpty())
            seen << "card";
        if (f.audio.calls.contains("start"))
            seen << "audio";
        if (presentations)
            seen << "presentation";
        QCOMPARE(seen, expected);
    }

    // The first toggle records and shows the panel at once; the second keeps the file and
    // closes it; the file then reaches the recent captures and a card.
    void audioTwice() {
        RoutesFixture f;
        f.coordinator->start();
        f.coordinator->toggleAudioRecording();
        QCOMPARE(f.audio.calls, QStringList{"start"});
        QVERIFY(f.hud.shown);
        f.hud.actions.onPause();
        QVERIFY(f.coordinator->isAudioRecordingPaused());
        f.hud.actions.onStop();
        QCOMPARE(f.audio.calls, (QStringList{"start", "pause", "stop keep"}));
        QVERIFY(!f.hud.shown);
        const QUrl file = writeFile("Voice.m4a", "x");
        f.audio.onFinished(file);
        QCOMPARE(f.sink.media, QList<QUrl>{file});
        QTRY_COMPARE(f.cards.controller->visibleCount(), 1);
        QCOMPARE(f.newestItem()->kind, CaptureCardItem::Kind::audio);
    }

    // A second start() re-assigns: one delivery, one report each.
    void startTwiceKeepsOneSet() {
        RoutesFixture f;
        int changes = 0;
        f.coordinator->onRecordingStateChange = [&] { ++changes; };
        f.coordinator->presentation = &f.presentation;
        f.coordinator->start();
        f.coordinator->start();
        f.recorder.onStateChange();
        QCOMPARE(changes, 1);
        f.recorder.onDeliverFile(QUrl::fromLocalFile("/tmp/a.mp4"));
        QCOMPARE(f.sink.media.size(), qsizetype(1));
        f.presentation.onSnapshot(pngOf(Qt::green, QSize(40, 30)));
        QCOMPARE(f.sink.deliveries.size(), qsizetype(1));
        // The movie is not there to show; the snapshot's card is.
        f.sink.finishWrites();
        QTRY_COMPARE(f.cards.controller->visibleCount(), 1);
        RoutesFixture::settle();
        QCOMPARE(f.cards.controller->visibleCount(), 1);
        QCOMPARE(f.recognizer->calls, 1);
    }

    // A presentation snapshot is delivered as a copied screenshot; once the coordinator is
    // gone it goes nowhere. Without a controller nothing is wired.
    void presentationSnapshots() {
        RoutesFixture f;
        f.coordinator->start();
        QVERIFY(!f.presentation.onSnapshot);
        f.coordinator->presentation = &f.presentation;
        f.coordinator->start();
        const QByteArray png = pngOf(Qt::green, QSize(40, 30));
        f.presentation.onSnapshot(png);
        QCOMPARE(f.sink.deliveries.size(), qsizetype(1));
        QCOMPARE(f.sink.deliveries[0].png, png);
        QVERIFY(f.sink.deliveries[0].copied);
        f.coordinator.reset();
        f.presentation.onSnapshot(png);
        QCOMPARE(f.sink.deliveries.size(), qsizetype(1));
    }

    // A finished recording is pinned: a GIF (whatever the case of its extension) as
    // itself, a movie by its first frame; neither without a picture.
    void pinRecordedCapture_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<bool>("hasFrame");
        QTest::addColumn<QString>("type");
        const QByteArray gif =
            QByteArray::fromHex("47494638396101000100800000000000ffffff21f90401000000002c000000000100"
                                "01000002024401003b");
        QTest::newRow("GIF") << "Clip.GIF" << gif << false << ClipboardTypes::gif;
        QTest::newRow("gif") << "clip.gif" << gif << false << ClipboardTypes::gif;
        QTest::newRow("broken gif") << "clip.gif" << QByteArray("GIF89a") << false << QString();
        QTest::newRow("movie") << "Rec.mp4" << QByteArray("x") << true << ClipboardTypes::png;
        QTest::newRow("movie without a frame") << "Rec.mp4" << QByteArray("x") << false << QString();
    }
    void pinRecordedCapture() {
        QFETCH(QString, name);
        QFETCH(QByteArray, data);
        QFETCH(bool, hasFrame);
        QFETCH(QString, type);
        RoutesFixture f;
        f.coordinator->start();
        if (hasFrame)
            f.movieFrame = imageOf(Qt::green, QSize(64, 36));
        const QUrl file = writeFile(name, data);
        const QRectF frame(10, 20, 300, 200);
        f.recorder.onPinCapture(file, frame);
        // Read on a worker: nothing is pinned before it is back.
        QVERIFY(f.stickers->pins.isEmpty());
        RoutesFixture::settle();
        if (type.isEmpty()) {
            QVERIFY(f.stickers->pins.isEmpty());
            return;
        }
        QCOMPARE(f.stickers->pins.size(), qsizetype(1));
        QVERIFY(f.stickers->pins[0].payload.image());
        const StickerImagePayload& payload = *f.stickers->pins[0].payload.image();
        QCOMPARE(payload.pasteboardType, type);
        // A movie's frame arrives as pixels; the sticker keeps them, and makes their PNG only
        // when something first needs it.
        if (type == ClipboardTypes::gif) {
            QCOMPARE(payload.data.givenBytes(), data);
            QVERIFY(!payload.image.isNull());
        } else {
            QCOMPARE(payload.image, *f.movieFrame);
            QVERIFY(!payload.data.isRequested());
            QCOMPARE(payload.data.waitForBytes(), PngWriter::encode(*f.movieFrame));
        }
        QCOMPARE(payload.title, name);
        QCOMPARE(payload.source, StickerImagePayload::Source::imageFile(file.toLocalFile()));
        QCOMPARE(payload.videoPath.has_value(), type == ClipboardTypes::png);
        QCOMPARE(payload.displayPointSize, std::optional<QSizeF>(frame.size()));
        QCOMPARE(f.stickers->pins[0].frame, std::optional<QRectF>(frame));
        if (hasFrame)
            QCOMPARE(f.movieFrames.value(0).second, StickerRoute::pinnedMovieFramePixels);
    }

    // Scroll captures: cancelled is silent, nothing captured says so, and a shadowed one
    // says "saved" before its decorated image is delivered.
    void scrollCaptureResults_data() {
        QTest::addColumn<bool>("canceled");
        QTest::addColumn<bool>("hasImage");
        QTest::addColumn<bool>("shadow");
        QTest::addColumn<QStringList>("expected");
        const QString saved = "toast " + L(QStringLiteral("scroll.toast.saved"));
        QTest::newRow("cancelled") << true << true << false << QStringList{};
        QTest::newRow("empty") << false << false << false
                               << QStringList{"toast " + L(QStringLiteral("scroll.toast.empty"))};
        QTest::newRow("plain") << false << true << false << QStringList{"deliver copy", saved};
        QTest::newRow("shadowed") << false << true << true << QStringList{saved, "deliver copy"};
    }
    void scrollCaptureResults() {
        QFETCH(bool, canceled);
        QFETCH(bool, hasImage);
        QFETCH(bool, shadow);
        QFETCH(QStringList, expected);
        RoutesFixture f;
        f.setShadow(shadow);
        f.coordinator->start();
        f.regions.report(RegionScreenshotReport::ScrollRegion{QRectF(0, 0, 300, 600), 42u},
                         ScreenshotOverlayMode::annotate);
        QCOMPARE(events, QStringList{"scroll session"});
        events.clear();
        const QByteArray png = pngOf(Qt::red, QSize(30, 60));
        f.scroll.onResult(hasImage ? std::optional<QByteArray>(png) : std::nullopt, 2, canceled);
        // Delivered only after the session's callback has returned.
        QVERIFY(events.isEmpty());
        RoutesFixture::settle();
        QTRY_COMPARE(events, expected);
        if (shadow)
            QCOMPARE(f.shadowScales->values, QList<double>{2.0});
    }
};

QTEST_MAIN(TestCaptureRoutes)
#include "tst_capture_routes.moc"
