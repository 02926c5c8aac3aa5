// Renders the file, audio, PDF, link and document sticker views to PNG files under the
// build folder (sticker-card-gallery/ beside this test), dark and light, for a person to
// look at: a file card with its thumbnail, with a long name and the "doc" symbol, revealed
// as its outline; an audio card loading, with its bars, with the waveform symbol; three PDF
// pages; a link card fetched from a local server and one not fetched; a font's sample
// sheet, a text file and a document's card. Each picture is checked to hold more than its
// backdrop.
#include "StickerViewsTestSupport.h"
#include "platform/fake/FakeMediaDecoders.h"
#include "shared/ui/PanelTheme.h"
#include "stickers/content/StickerAudioView.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerLinkPreviewLoader.h"
#include "stickers/content/StickerLinkView.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"
#include "support/LocalHttpServer.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPdfWriter>
#include <QSet>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <cmath>

using namespace StickerViews;

namespace {

QPalette palette(bool dark) {
    QPalette p;
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF4) : QColor(0x1C, 0x1D, 0x22);
    p.setColor(QPalette::Window, dark ? QColor(0x2A, 0x2C, 0x34) : QColor(0xF6, 0xF6, 0xF7));
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, dark ? QColor(0x1B, 0x1C, 0x22) : QColor(Qt::white));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, dark ? QColor(0x31, 0x33, 0x3C) : QColor(0xEC, 0xEC, 0xEE));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, dark ? QColor(0x3B, 0x8E, 0xF0) : QColor(0x25, 0x74, 0xE0));
    return p;
}

// A track of a swelling tone, in chunks.
class ToneTrack final : public AudioTrackReader {
public:
    bool loadAudioTracks(const QString&) override { return true; }
    void makeReader() override {}
    bool setOutput(int, int) override { return true; }
    bool startReading(double) override {
        status_ = Status::reading;
        return true;
    }
    std::optional<AudioSampleBuffer> copyNextChunk() override {
        if (chunk_ == 400) {
            status_ = Status::completed;
            return std::nullopt;
        }
        const float level =
            float(0.15 + 0.8 * std::abs(std::sin(chunk_ * 0.07)) * std::sin(M_PI * chunk_ / 400));
        ++chunk_;
        const float samples[2] = {level, -level};
        return AudioSampleBuffer::ofFloats(samples, 2);
    }
    Status status() const override { return status_; }
    void cancelReading() override { status_ = Status::cancelled; }

private:
    int chunk_ = 0;
    Status status_ = Status::unknown;
};

} // namespace

class TestStickerCardViewsGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void cards();

private:
    // Renders the payload's view over the backdrop, dark and light; `prepare` runs once the
    // view shows and may wait for what it loads.
    void render(const QString& name, const StickerPayload& payload, QSize size, bool fetches = false,
                const std::function<void(StickerContentView&, StickerSessionController&)>& prepare = {});

    QDir folder_;
    QTemporaryDir files_;
    std::optional<FakePlatform> platform_;
};

void TestStickerCardViewsGallery::initTestCase() {
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("sticker-card-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("sticker-card-gallery")));
}

void TestStickerCardViewsGallery::render(
    const QString& name, const StickerPayload& payload, QSize size, bool fetches,
    const std::function<void(StickerContentView&, StickerSessionController&)>& prepare) {
    for (const bool dark : {false, true}) {
        FakeStickerWindow window;
        window.current = QRectF(QPointF(100, 300), QSizeF(size));
        StickerSessionController session(QSizeF(size), 1, *platform_->scheduler, *platform_->screens);
        session.setWindow(&window);
        auto view = StickerContentViews::make(payload, session, {},
                                              StickerContentContext{*platform_->scheduler,
                                                                    *platform_->screens,
                                                                    *platform_->applicationIcons,
                                                                    *platform_->clipboard,
                                                                    {},
                                                                    QString(),
                                                                    fetches});
        view->setPalette(palette(dark));
        PanelTheme::write(view.get(), PanelTheme{dark, AccentColor::blue});
        view->resize(size);
        view->show();
        QVERIFY(QTest::qWaitForWindowExposed(view.get()));
        if (prepare)
            prepare(*view, session);
        QImage image = backdrop(size + QSize(40, 40), dark);
        QPainter painter(&image);
        view->render(&painter, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        painter.end();
        const QString file = QStringLiteral("%1-%2").arg(name, dark ? "dark" : "light");
        QVERIFY2(colourCount(image) >= 12, qPrintable(file));
        QVERIFY(image.save(folder_.filePath(file + QStringLiteral(".png"))));
    }
}

void TestStickerCardViewsGallery::cards() {
    const QString report = files_.filePath(QStringLiteral("Quarterly report.pdf"));
    {
        QPdfWriter pdf(report);
        pdf.setPageSize(QPageSize(QPageSize::A6));
        QPainter painter(&pdf);
        const QColor colours[] = {QColor(220, 70, 60), QColor(60, 160, 90), QColor(60, 100, 210)};
        for (int page = 0; page < 3; ++page) {
            if (page > 0)
                pdf.newPage();
            painter.fillRect(painter.viewport().adjusted(300, 300, -300, -1800), colours[page]);
            QFont font = TestFonts::named(TestFonts::sans(), painter.font());
            font.setPointSize(18);
            painter.setFont(font);
            painter.drawText(painter.viewport().adjusted(300, 1400, -300, 0),
                             Qt::AlignLeft | Qt::TextWordWrap,
                             QStringLiteral("Page %1. The garden club met on Tuesday; the budget for seeds "
                                            "was agreed.")
                                 .arg(page + 1));
        }
    }
    const QString notes = files_.filePath(QStringLiteral("notes.txt"));
    {
        QFile file(notes);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Shopping\n- bread\n- coffee\n- oranges\n");
    }
    const QString deck = files_.filePath(QStringLiteral("Planting plan.key"));
    {
        QFile file(deck);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(30000, '\x03'));
    }

    platform_->thumbnailGenerator->answer =
        ThumbnailRepresentation{picture(QSize(480, 320)), ThumbnailRepresentationType::thumbnail};
    render(QStringLiteral("file-thumbnail"), StickerPayload(StickerFilePayload{report}), QSize(260, 250),
           false, [](StickerContentView&, StickerSessionController&) { QTest::qWait(50); });
    render(QStringLiteral("file-long-name"),
           StickerPayload(StickerFilePayload{files_.filePath(
               QStringLiteral("Minutes of the annual general meeting of the allotment society, final "
                              "version with every appendix.zip"))}),
           QSize(260, 250));
    render(QStringLiteral("file-revealed"), StickerPayload(StickerFilePayload{report}), QSize(260, 250),
           false, [](StickerContentView&, StickerSessionController& session) {
               session.setOpacity(0);
               session.setCommandRevealingTransparentSticker(true);
           });
    platform_->thumbnailGenerator->answer.reset();

    const StickerPayload song(StickerAudioPayload{QStringLiteral("/music/Morning walk by the river.m4a")});
    // A read that takes its time: the spinner shows meanwhile.
    platform_->mediaDecoders->makeAudioTrackReader = [] {
        QThread::msleep(400);
        return std::make_unique<ToneTrack>();
    };
    render(QStringLiteral("audio-loading"), song, QSize(340, 132));
    platform_->mediaDecoders->makeAudioTrackReader = [] { return std::make_unique<ToneTrack>(); };
    render(QStringLiteral("audio-bars"), song, QSize(340, 132), false,
           [](StickerContentView& view, StickerSessionController&) {
               QTRY_VERIFY(static_cast<StickerAudioView&>(view).isWaveformLoaded());
           });
    platform_->mediaDecoders->makeAudioTrackReader = {};
    render(QStringLiteral("audio-symbol"), song, QSize(340, 132), false,
           [](StickerContentView& view, StickerSessionController&) {
               QTRY_VERIFY(static_cast<StickerAudioView&>(view).isWaveformLoaded());
           });

    render(QStringLiteral("pdf-pages"), StickerPayload(StickerPDFPayload{report}), QSize(300, 420), false,
           [](StickerContentView&, StickerSessionController&) { QTest::qWait(600); });

    LocalHttpServer server;
    QImage icon(32, 32, QImage::Format_ARGB32);
    icon.fill(Qt::transparent);
    {
        QPainter painter(&icon);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setBrush(QColor(46, 160, 90));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRectF(2, 2, 28, 28));
    }
    server.route("/club/minutes",
                 LocalHttpServer::page("<title>Minutes of the garden club &ndash; Tuesday</title>"
                                       "<link rel=icon href=/leaf.png>"));
    server.route("/leaf.png", {200, {{"Content-Type", "image/png"}}, encoded(icon, "PNG")});
    render(QStringLiteral("link-fetched"),
           StickerPayload(StickerLinkPayload{server.url("/club/minutes"), QStringLiteral("minutes")}),
           QSize(360, 200), true, [](StickerContentView& view, StickerSessionController&) {
               QTRY_VERIFY(static_cast<StickerLinkView&>(view).loader()->isFinished());
               QTest::qWait(50);
           });
    render(QStringLiteral("link-unfetched"),
           StickerPayload(StickerLinkPayload{QUrl(QStringLiteral("https://example.org/notes/2026?from=clip")),
                                             QStringLiteral("notes")}),
           QSize(360, 200));

    const QString font = TestFonts::serifFile();
    const QString copy = files_.filePath(QStringLiteral("Serif.ttf"));
    QVERIFY2(QFile::copy(font, copy), qPrintable(font + QStringLiteral(" is missing: fonts-dejavu-core")));
    render(QStringLiteral("document-font"), StickerPayload(StickerDocumentPayload{copy}), QSize(520, 520));
    render(QStringLiteral("document-text"), StickerPayload(StickerDocumentPayload{notes}), QSize(300, 200));
    render(QStringLiteral("document-card"), StickerPayload(StickerDocumentPayload{deck}), QSize(300, 300),
           false, [](StickerContentView&, StickerSessionController&) { QTest::qWait(50); });
}

QTEST_MAIN(TestStickerCardViewsGallery)
#include "tst_sticker_card_views_gallery.moc"
