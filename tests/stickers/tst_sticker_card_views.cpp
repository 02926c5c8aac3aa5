// The content views of file, audio, PDF and link stickers, offscreen over a fake platform:
// the file card's name lines, summary and thumbnail request; the card pointer layer over
// file and audio cards (double click opens, edge drags resize, the audio transport strip
// left to the controls); the audio card's spinner, bars or symbol; the reveal hiding the
// cards under their outline.
#include "StickerViewsTestSupport.h"
#include "platform/fake/FakeMediaDecoders.h"
#include "platform/fake/FakeScreens.h"
#include "preview/FilePreviewView.h"
#include "preview/MediaPlayback.h"
#include "preview/PlaybackTransportBar.h"
#include "preview/WaveformView.h"
#include "shared/localization/Localization.h"
#include "shared/ui/UiStyle.h"
#include "stickers/content/StickerAudioView.h"
#include "stickers/content/StickerBrowseContainer.h"
#include "stickers/content/StickerCardMetrics.h"
#include "stickers/content/StickerContentViews.h"
#include "stickers/content/StickerDocumentView.h"
#include "stickers/content/StickerFileCard.h"
#include "stickers/content/StickerFileView.h"
#include "stickers/content/StickerLinkPreviewLoader.h"
#include "stickers/content/StickerLinkView.h"
#include "stickers/content/StickerPDFView.h"
#include "stickers/input/StickerCardInputLayer.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/session/StickerSessionController.h"
#include "stickers/session/StickerZoomReadout.h"
#include "support/FakePlatform.h"
#include "support/LocalHttpServer.h"
#include "support/TestFonts.h"

#include <QAbstractButton>
#include <QFile>
#include <QFontMetricsF>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QScrollBar>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>

using namespace StickerViews;

namespace {

// One sticker's session over a fake window, and what its view reported.
struct Sticker {
    FakePlatform& platform;
    FakeStickerWindow window;
    StickerSessionController session;
    QStringList events;
    // The card layer moves and measures the panel it lies in.
    std::unique_ptr<StickerPanel> panel;
    std::unique_ptr<StickerContentView> view;
    // What link cards may do: fetch, and open addresses (recorded here).
    bool fetchesLinkPreviews = false;
    QList<QUrl> openedURLs;

    explicit Sticker(FakePlatform& platform, QSizeF size = QSizeF(240, 200))
        : platform(platform), session(size, 1, *platform.scheduler, *platform.screens) {
        window.current = QRectF(300, 300, size.width(), size.height());
        session.setWindow(&window);
        session.minimumResizeSize = QSizeF(100, 80);
        panel = std::make_unique<StickerPanel>(*platform.panelWindows, *platform.screens, window.current);
    }

    template <typename View> View* make(const StickerPayload& payload) {
        StickerContentCallbacks callbacks;
        callbacks.onHoverChanged = [this](bool on) { events << QStringLiteral("hover %1").arg(on); };
        callbacks.onPointerMoved = [this] { events << "moved"; };
        callbacks.onRightClick = [this](const QPoint&) { events << "right click"; };
        view = StickerContentViews::make(
            payload, session, callbacks,
            StickerContentContext{*platform.scheduler, *platform.screens, *platform.applicationIcons,
                                  *platform.clipboard, [this](const QUrl& url) { openedURLs.append(url); },
                                  QString(), fetchesLinkPreviews});
        view->setParent(panel.get());
        view->resize(window.current.size().toSize());
        view->show();
        panel->show();
        auto* typed = qobject_cast<View*>(view.get());
        if (!typed)
            qFatal("the payload made a view of another kind");
        return typed;
    }
};

// A mouse event of the type at a widget point; the global point is the widget point.
void send(QWidget* widget, QEvent::Type type, const QPointF& at, Qt::MouseButton button = Qt::LeftButton) {
    QMouseEvent event(type, at, at, button, type == QEvent::MouseButtonRelease ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget, const QPointF& at) {
    send(widget, QEvent::MouseButtonPress, at);
    send(widget, QEvent::MouseButtonRelease, at);
}

void doubleClick(QWidget* widget, const QPointF& at) {
    click(widget, at);
    send(widget, QEvent::MouseButtonDblClick, at);
    send(widget, QEvent::MouseButtonRelease, at);
}

// A PDF of the page count, each A5 page naming its number.
QString writePDF(const QString& path, int pages) {
    QPdfWriter pdf(path);
    pdf.setPageSize(QPageSize(QPageSize::A5));
    QPainter painter(&pdf);
    painter.setFont(TestFonts::named(TestFonts::sans(), painter.font()));
    for (int page = 1; page <= pages; ++page) {
        if (page > 1)
            pdf.newPage();
        painter.drawText(QRect(100, 100, 2000, 400), QStringLiteral("Page %1").arg(page));
    }
    painter.end();
    return path;
}

QByteArray redIcon() {
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    return encoded(icon, "PNG");
}

// The CRC-32 of PNG chunks.
quint32 crc32(const QByteArray& bytes) {
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// Fetches the address to its end.
struct Fetch {
    std::unique_ptr<StickerLinkPreviewLoader> loader;
    explicit Fetch(const QUrl& url) : loader(std::make_unique<StickerLinkPreviewLoader>(url, QString())) {
        loader->start();
    }
    bool wait() {
        return QTest::qWaitFor([this] { return loader->isFinished(); }, 10000);
    }
};

// An audio track of scripted chunks, or one that fails as asked.
class ScriptedTrack final : public AudioTrackReader {
public:
    enum class Outcome { chunks, noTrack, throws, silent };
    explicit ScriptedTrack(Outcome outcome) : outcome_(outcome) {}

    bool loadAudioTracks(const QString&) override { return outcome_ != Outcome::noTrack; }
    void makeReader() override {
        if (outcome_ == Outcome::throws)
            throw AudioReaderError("no decoder");
    }
    bool setOutput(int, int) override { return true; }
    bool startReading(double) override {
        status_ = Status::reading;
        return true;
    }
    std::optional<AudioSampleBuffer> copyNextChunk() override {
        if (outcome_ != Outcome::chunks || delivered_ == 8) {
            status_ = Status::completed;
            return std::nullopt;
        }
        const float level = 0.1f * float(++delivered_);
        const float samples[4] = {level, -level, level / 2, 0};
        return AudioSampleBuffer::ofFloats(samples, 4);
    }
    Status status() const override { return status_; }
    void cancelReading() override { status_ = Status::cancelled; }

private:
    Outcome outcome_;
    int delivered_ = 0;
    Status status_ = Status::unknown;
};

} // namespace

Q_DECLARE_METATYPE(ScriptedTrack::Outcome)

class TestStickerCardViews : public QObject {
    Q_OBJECT
private slots:
    void init() { platform_.emplace().install(); }
    void cleanup() { platform_.reset(); }
    void fileNameLines_data();
    void fileNameLines();
    void fileCardLoadsSummaryAndThumbnail_data();
    void fileCardLoadsSummaryAndThumbnail();
    void fileCardPointerLayer();
    void fileCardRevealKeepsTheLayer();
    void audioWaveformShapes_data();
    void audioWaveformShapes();
    void audioCardPointerLayer();
    void audioLongNameAndReveal();
    void pdfPagesScrollAndFitTheWidth();
    void pdfRevealKeepsThePlace();
    void linkTitles_data();
    void linkTitles();
    void linkIconAddresses_data();
    void linkIconAddresses();
    void linkFetchesPageAndIcon();
    void linkFetchLimits_data();
    void linkFetchLimits();
    void linkCardShowsAndOpens();
    void documentPreviewKinds();

private:
    FakePlatform& platform() { return *platform_; }
    std::optional<FakePlatform> platform_;
    QTemporaryDir folder_;
};

void TestStickerCardViews::fileNameLines_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("lines");
    QTest::addColumn<bool>("shortened");
    QTest::newRow("one line") << "Report.zip" << 1 << false;
    QTest::newRow("two lines") << "Quarterly report for the northern region.zip" << 2 << false;
    QTest::newRow("longer than two lines")
        << "The quarterly report for the northern and the southern region with all appendices "
           "and the minutes of every meeting held.zip"
        << 2 << true;
    QTest::newRow("one long word") << QString(200, u'x') + ".tar.gz" << 2 << true;
}

void TestStickerCardViews::fileNameLines() {
    QFETCH(QString, name);
    QFETCH(int, lines);
    QFETCH(bool, shortened);
    const QFont font = UiStyle::systemFont(13, QFont::DemiBold);
    const double width = 200;
    const QStringList drawn = StickerFileCard::nameLines(name, font, width);
    QCOMPARE(drawn.size(), lines);
    for (const QString& line : drawn)
        QVERIFY2(QFontMetricsF(font).horizontalAdvance(line) <= width + 0.5, qPrintable(line));
    const QString joined = drawn.join(QString());
    QCOMPARE(joined.contains(u'\u2026'), shortened);
    if (shortened) {
        // The beginning and the extension stay.
        QVERIFY(joined.startsWith(name.left(3)));
        QVERIFY(joined.endsWith(name.right(4)));
    }
}

void TestStickerCardViews::fileCardLoadsSummaryAndThumbnail_data() {
    QTest::addColumn<bool>("exists");
    QTest::addColumn<double>("screenScale");
    QTest::addColumn<bool>("noScreen");
    QTest::addColumn<double>("requestedScale");
    QTest::newRow("scale 1") << true << 1.0 << false << 1.0;
    QTest::newRow("scale 2") << true << 2.0 << false << 2.0;
    QTest::newRow("no screen asks for 2") << true << 1.0 << true << 2.0;
    QTest::newRow("missing file: name alone") << false << 1.0 << false << 1.0;
}

void TestStickerCardViews::fileCardLoadsSummaryAndThumbnail() {
    QFETCH(bool, exists);
    QFETCH(double, screenScale);
    QFETCH(bool, noScreen);
    QFETCH(double, requestedScale);
    const QString path = folder_.filePath(exists ? "Report.zip" : "Gone.zip");
    if (exists) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(2048, 'x'));
    }
    platform().screens->setScreens(noScreen ? QList<ScreenDescription>{}
                                            : QList<ScreenDescription>{FakeScreens::display(
                                                  QRectF(0, 0, 1440, 900), 25, 70, screenScale)});
    QImage picture(64, 32, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    platform().thumbnailGenerator->answer =
        ThumbnailRepresentation{picture, ThumbnailRepresentationType::thumbnail};

    Sticker sticker(platform());
    auto* view = sticker.make<StickerFileView>(StickerPayload(StickerFilePayload{path}));
    StickerFileCard* card = view->card();
    QCOMPARE(card->name(), QFileInfo(path).fileName());
    QCOMPARE(card->meta().has_value(), exists);
    if (exists)
        QVERIFY(card->meta()->contains(QStringLiteral("ZIP")));
    // The picture comes later: the "doc" symbol until then.
    QVERIFY(!card->thumbnail());
    QTRY_VERIFY(card->thumbnail().has_value());
    QCOMPARE(card->thumbnail()->pixel(0, 0), QColor(Qt::red).rgb());
    const auto requests = platform().thumbnailGenerator->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests[0].size, StickerFileView::thumbnailMaxPixel);
    QCOMPARE(requests[0].scale, requestedScale);
    QCOMPARE(requests[0].fileURL, QUrl::fromLocalFile(path));
}

void TestStickerCardViews::fileCardPointerLayer() {
    Sticker sticker(platform());
    auto* view = sticker.make<StickerFileView>(StickerPayload(StickerFilePayload{"/archive/Report.zip"}));
    StickerCardInputLayer* layer = view->pointerLayer();
    QVERIFY(layer);
    QCOMPARE(layer->geometry(), view->rect());
    QCOMPARE(layer->reservedBottom(), 0.0);
    QVERIFY(!view->toolTip().isEmpty());

    // A click does nothing beyond the layer's own work; a double click opens the file.
    click(layer, QPointF(40, 40));
    QVERIFY(platform().desktopFiles->opened.isEmpty());
    doubleClick(layer, QPointF(160, 120));
    QCOMPARE(platform().desktopFiles->opened, QList<QUrl>{QUrl::fromLocalFile("/archive/Report.zip")});

    // Hover, moves and right clicks reach the window controller's callbacks.
    send(layer, QEvent::MouseMove, QPointF(120, 100), Qt::NoButton);
    send(layer, QEvent::MouseButtonPress, QPointF(120, 100), Qt::RightButton);
    QVERIFY(sticker.events.contains("moved"));
    QVERIFY(sticker.events.contains("right click"));

    // A drag of the right edge resizes the window through the session, down to its minimum.
    sticker.session.setScale(2, QPointF(300, 300), StickerScaleAnimation::immediate);
    send(layer, QEvent::MouseButtonPress, QPointF(238, 100));
    send(layer, QEvent::MouseMove, QPointF(268, 100));
    QCOMPARE(sticker.window.current.size(), QSizeF(270, 200));
    QCOMPARE(sticker.session.scale(), 1.0);
    send(layer, QEvent::MouseMove, QPointF(0, 100));
    QCOMPARE(sticker.window.current.width(), 100.0);
    send(layer, QEvent::MouseButtonRelease, QPointF(0, 100));
}

void TestStickerCardViews::fileCardRevealKeepsTheLayer() {
    Sticker sticker(platform());
    auto* view = sticker.make<StickerFileView>(StickerPayload(StickerFilePayload{"/archive/Report.zip"}));
    view->show();
    sticker.session.setOpacity(0);
    sticker.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(view->isContentHidden());
    QVERIFY(!view->card()->isVisible());
    QVERIFY(view->pointerLayer()->isVisible());
    doubleClick(view->pointerLayer(), QPointF(120, 100));
    QCOMPARE(platform().desktopFiles->opened.size(), 1);
    sticker.session.setCommandRevealingTransparentSticker(false);
    QVERIFY(view->card()->isVisible());
}

void TestStickerCardViews::audioWaveformShapes_data() {
    QTest::addColumn<ScriptedTrack::Outcome>("outcome");
    QTest::addColumn<int>("shape");
    QTest::newRow("bars") << ScriptedTrack::Outcome::chunks << int(StickerAudioView::Shape::bars);
    QTest::newRow("no audio track") << ScriptedTrack::Outcome::noTrack
                                    << int(StickerAudioView::Shape::symbol);
    QTest::newRow("reader throws") << ScriptedTrack::Outcome::throws << int(StickerAudioView::Shape::symbol);
    QTest::newRow("no levels") << ScriptedTrack::Outcome::silent << int(StickerAudioView::Shape::symbol);
}

void TestStickerCardViews::audioWaveformShapes() {
    QFETCH(ScriptedTrack::Outcome, outcome);
    QFETCH(int, shape);
    // The read waits for the test, so that the spinner can be seen first.
    QSemaphore gate;
    platform().mediaDecoders->makeAudioTrackReader = [outcome, &gate] {
        gate.tryAcquire(1, 10000);
        return std::make_unique<ScriptedTrack>(outcome);
    };
    Sticker sticker(platform(), StickerAudioMetrics::initialSize);
    auto* audio = sticker.make<StickerAudioView>(StickerPayload(StickerAudioPayload{"/music/Song.mp3"}));
    // The player is there at once, paused; the transport shows.
    QVERIFY(audio->playback());
    QVERIFY(!audio->playback()->isPlaying());
    QCOMPARE(audio->shape(), StickerAudioView::Shape::loading);
    QVERIFY(!audio->isWaveformLoaded());
    gate.release();
    QTRY_VERIFY(audio->isWaveformLoaded());
    QCOMPARE(int(audio->shape()), shape);
    if (audio->shape() == StickerAudioView::Shape::bars) {
        QCOMPARE(audio->waveformView()->samples(), *audio->waveform());
        QVERIFY(audio->waveformView()->isVisibleTo(audio));
    } else {
        QVERIFY(!audio->waveformView()->isVisibleTo(audio));
    }
}

void TestStickerCardViews::audioCardPointerLayer() {
    QCOMPARE(StickerAudioMetrics::initialSize, QSizeF(340, 132));
    QCOMPARE(StickerPayload(StickerAudioPayload{"/a.mp3"}).minimumStickerSize(), QSizeF(240, 96));
    Sticker sticker(platform(), StickerAudioMetrics::initialSize);
    auto* audio = sticker.make<StickerAudioView>(StickerPayload(StickerAudioPayload{"/music/Song.mp3"}));
    StickerCardInputLayer* layer = audio->pointerLayer();
    QCOMPARE(layer->reservedBottom(), StickerAudioMetrics::transportStripHeight);
    // The transport strip belongs to the bar, the rest of the card to the layer.
    QVERIFY(!layer->takesPointAt(QPointF(170, 20)));
    QVERIFY(layer->takesPointAt(QPointF(170, 80)));
    const QRect bar(audio->transportBar()->mapTo(audio, QPoint()), audio->transportBar()->size());
    QVERIFY2(bar.bottom() > 132 - 44 && bar.top() >= 132 - 44 - 4, qPrintable(QString::number(bar.top())));
    audio->transportBar()->playButton()->click();
    QVERIFY(audio->playback()->isPlaying());

    // A double click above the strip opens the file.
    doubleClick(layer, QPointF(170, 40));
    QCOMPARE(platform().desktopFiles->opened, QList<QUrl>{QUrl::fromLocalFile("/music/Song.mp3")});

    // Closing the sticker while it plays pauses the sound.
    MediaPlayback* playback = audio->playback();
    bool pausedAtClose = false;
    connect(playback, &MediaPlayback::changed, this, [&] { pausedAtClose = !playback->isPlaying(); });
    sticker.view.reset();
    QVERIFY(pausedAtClose);
}

void TestStickerCardViews::audioLongNameAndReveal() {
    Sticker sticker(platform(), QSizeF(240, 96));
    const QString name = QStringLiteral("A very long recording of the Tuesday meeting about budgets.m4a");
    auto* audio = sticker.make<StickerAudioView>(StickerPayload(StickerAudioPayload{"/music/" + name}));
    audio->show();
    QCOMPARE(audio->title(), name);
    const QString shown = audio->shownTitle();
    QVERIFY(shown.contains(u'\u2026'));
    QVERIFY(shown.startsWith(QStringLiteral("A very")));
    QVERIFY(shown.endsWith(QStringLiteral(".m4a")));

    sticker.session.setOpacity(0);
    sticker.session.setCommandRevealingTransparentSticker(true);
    QVERIFY(!audio->card()->isVisible());
    QVERIFY(audio->pointerLayer()->isVisible());
    QImage outline(audio->size(), QImage::Format_ARGB32_Premultiplied);
    outline.fill(Qt::transparent);
    audio->render(&outline, QPoint(), QRegion(), QWidget::DrawChildren);
    QCOMPARE(qAlpha(outline.pixel(120, 48)), 0);
    QVERIFY(qAlpha(outline.pixel(120, 0)) > 100);
}

void TestStickerCardViews::pdfPagesScrollAndFitTheWidth() {
    Sticker sticker(platform(), QSizeF(300, 400));
    auto* pdf = sticker.make<StickerPDFView>(
        StickerPayload(StickerPDFPayload{writePDF(folder_.filePath("three.pdf"), 3)}));
    QCOMPARE(pdf->pageCount(), 3);
    QPdfView* view = pdf->pdfView();
    QCOMPARE(view->pageMode(), QPdfView::PageMode::MultiPage);
    QCOMPARE(view->zoomMode(), QPdfView::ZoomMode::FitToWidth);
    QVERIFY(!view->viewport()->autoFillBackground());
    // One column of pages, first page first, taller than the sticker: it scrolls.
    QScrollBar* scroll = view->verticalScrollBar();
    QTRY_VERIFY2(scroll->maximum() > 400, qPrintable(QString::number(scroll->maximum())));
    QCOMPARE(scroll->value(), 0);
    const int narrow = scroll->maximum();
    scroll->setValue(scroll->maximum());
    QTRY_COMPARE(view->pageNavigator()->currentPage(), 2);

    // A wider sticker scales the pages up to its width: twice as wide, more than twice as tall.
    pdf->resize(600, 400);
    QTRY_VERIFY2(scroll->maximum() > narrow * 2, qPrintable(QString::number(scroll->maximum())));
}

void TestStickerCardViews::pdfRevealKeepsThePlace() {
    Sticker sticker(platform(), QSizeF(300, 400));
    auto* pdf = sticker.make<StickerPDFView>(
        StickerPayload(StickerPDFPayload{writePDF(folder_.filePath("three.pdf"), 3)}));
    QScrollBar* scroll = pdf->pdfView()->verticalScrollBar();
    QTRY_VERIFY(scroll->maximum() > 0);
    scroll->setValue(scroll->maximum() / 2);
    const int place = scroll->value();
    sticker.session.setOpacity(0);
    sticker.session.setCommandRevealingTransparentSticker(true);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(pdf->pdfView()->graphicsEffect());
    QVERIFY(effect);
    QCOMPARE(effect->opacity(), 0.0);
    QVERIFY(!pdf->toolTip().isEmpty());
    sticker.session.setCommandRevealingTransparentSticker(false);
    QVERIFY(!pdf->pdfView()->graphicsEffect());
    QCOMPARE(scroll->value(), place);
}

void TestStickerCardViews::linkTitles_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << QByteArray("<html><head><title>Notes</title></head>") << QByteArray()
                           << "Notes";
    QTest::newRow("attributes, case, spaces")
        << QByteArray("<TITLE lang=en>\n  Two\t words \n</Title >") << QByteArray() << "Two words";
    QTest::newRow("entities") << QByteArray(
                                     "<title>Fish &amp; Chips &#8211; &#x263A; &lt;b&gt; &bogus;</title>")
                              << QByteArray() << QString::fromUtf8("Fish & Chips \u2013 \u263a <b> &bogus;");
    QTest::newRow("bad entities stay")
        << QByteArray("<title>&#0;&#xD800;&#99999999;</title>") << QByteArray() << "&#0;&#xD800;&#99999999;";
    QTest::newRow("latin-1") << QByteArray("<title>Caf\xe9</title>") << QByteArray("ISO-8859-1")
                             << QString::fromUtf8("Caf\u00e9");
    QTest::newRow("windows-1252") << QByteArray("<title>Caf\xe9</title>") << QByteArray("windows-1252")
                                  << QString::fromUtf8("Caf\u00e9");
    QTest::newRow("utf-8") << QByteArray("<title>Caf\xc3\xa9</title>") << QByteArray("utf-8")
                           << QString::fromUtf8("Caf\u00e9");
    QTest::newRow("unknown charset reads UTF-8")
        << QByteArray("<title>Caf\xc3\xa9</title>") << QByteArray("x-nonsense")
        << QString::fromUtf8("Caf\u00e9");
    QTest::newRow("controls removed") << QByteArray("<title>A\x01"
                                                    "B\xe2\x80\x8f"
                                                    "C</title>")
                                      << QByteArray() << "ABC";
    QTest::newRow("empty") << QByteArray("<title> </title>") << QByteArray() << QString();
    QTest::newRow("none") << QByteArray("<h1>Heading</h1>") << QByteArray() << QString();
    QTest::newRow("unclosed") << QByteArray("<title>Never ends") << QByteArray() << QString();
    QTest::newRow("capped") << QByteArray("<title>" + QByteArray(1000, 'a') + "</title>") << QByteArray()
                            << QString(StickerLinkPreviewLoader::titleLengthLimit - 1, u'a') + QChar(0x2026);
}

void TestStickerCardViews::linkTitles() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, charset);
    QFETCH(QString, title);
    const auto found = StickerLinkPreviewLoader::titleOf(bytes, charset);
    QCOMPARE(found.value_or(QString()), title);
    QCOMPARE(found.has_value(), !title.isEmpty());
}

void TestStickerCardViews::linkIconAddresses_data() {
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("icon");
    const QString page = "https://example.org/a/b.html?q=1#top";
    QTest::newRow("none: the site's favicon")
        << "<link rel=stylesheet href=x.css>" << page << "https://example.org/favicon.ico";
    QTest::newRow("relative") << "<link rel=\"icon\" href=\"img/i.png\">" << page
                              << "https://example.org/a/img/i.png";
    QTest::newRow("shortcut icon, single quotes")
        << "<LINK HREF='/s.ico' REL='shortcut icon'>" << page << "https://example.org/s.ico";
    QTest::newRow("apple-touch-icon is not icon")
        << "<link rel=apple-touch-icon href=/t.png><link rel=icon href=//cdn.example.org/i.png>" << page
        << "https://cdn.example.org/i.png";
    QTest::newRow("port and user kept out") << ""
                                            << "http://u:p@example.org:8080/x"
                                            << "http://example.org:8080/favicon.ico";
}

void TestStickerCardViews::linkIconAddresses() {
    QFETCH(QString, html);
    QFETCH(QString, page);
    QFETCH(QString, icon);
    QCOMPARE(StickerLinkPreviewLoader::iconURLOf(html, QUrl(page)), QUrl(icon));
}

void TestStickerCardViews::linkFetchesPageAndIcon() {
    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.route("/start", LocalHttpServer::redirect("/page"));
    LocalHttpServer::Response page = LocalHttpServer::page(
        "<html><head><title>Caf\xe9 notes</title><link rel=icon href=/i.png>"
        "<script src=/app.js></script><link rel=stylesheet href=/s.css></head><img src=/big.png></html>",
        "text/html; charset=ISO-8859-1");
    page.headers.append(std::pair<QByteArray, QByteArray>("Set-Cookie", "session=1; Path=/"));
    server.route("/page", page);
    server.route("/i.png", {200, {{"Content-Type", "image/png"}}, redIcon()});
    Fetch fetch(server.url("/start"));
    QVERIFY(fetch.wait());
    QCOMPARE(fetch.loader->title(), std::optional<QString>(QString::fromUtf8("Caf\u00e9 notes")));
    QVERIFY(fetch.loader->icon());
    QCOMPARE(fetch.loader->icon()->size(), QSize(16, 16));
    QCOMPARE(fetch.loader->finalURL(), server.url("/page"));
    // The page once, its icon once; nothing the page itself names.
    QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/start", "/page", "/i.png"}));
    for (const auto& request : server.requests()) {
        QCOMPARE(request.method, QByteArray("GET"));
        QVERIFY2(!request.headers.toLower().contains("cookie:"), request.headers.constData());
    }
}

void TestStickerCardViews::linkFetchLimits_data() {
    QTest::addColumn<QString>("scenario");
    QTest::newRow("redirect to a file is not followed") << "file";
    QTest::newRow("five redirects are followed") << "five";
    QTest::newRow("six redirects are not") << "six";
    QTest::newRow("title past 512 KiB is not read") << "late title";
    QTest::newRow("title early in a large page") << "early title";
    QTest::newRow("icon over 256 KiB") << "big icon";
    QTest::newRow("icon claiming a huge picture") << "bomb icon";
    QTest::newRow("error status") << "error";
    QTest::newRow("not a page") << "pdf";
}

void TestStickerCardViews::linkFetchLimits() {
    QFETCH(QString, scenario);
    LocalHttpServer server;
    const QByteArray titled = "<title>Found</title>";
    server.route("/favicon.ico", {200, {}, redIcon()});
    QString start = "/0";
    std::optional<QString> title;
    bool icon = false;
    QList<QByteArray> paths;
    if (scenario == "file") {
        server.route("/0", LocalHttpServer::redirect("file:///etc/passwd"));
        paths = {"/0"};
    } else if (scenario == "five" || scenario == "six") {
        const int hops = scenario == "five" ? 5 : 6;
        for (int i = 0; i < hops; ++i)
            server.route("/" + QByteArray::number(i),
                         LocalHttpServer::redirect("/" + QByteArray::number(i + 1)));
        server.route("/" + QByteArray::number(hops), LocalHttpServer::page(titled));
        for (int i = 0; i <= std::min(hops, 5); ++i)
            paths.append("/" + QByteArray::number(i));
        if (hops == 5) {
            title = "Found";
            icon = true;
            paths.append("/favicon.ico");
        }
    } else if (scenario == "late title") {
        server.route("/0", LocalHttpServer::page(QByteArray(600 * 1024, ' ') + titled));
        icon = true;
        paths = {"/0", "/favicon.ico"};
    } else if (scenario == "early title") {
        server.route("/0", LocalHttpServer::page(titled + QByteArray(4 * 1024 * 1024, ' ')));
        title = "Found";
        icon = true;
        paths = {"/0", "/favicon.ico"};
    } else if (scenario == "big icon") {
        server.route("/0", LocalHttpServer::page(titled));
        server.route("/favicon.ico", {200, {}, redIcon() + QByteArray(300 * 1024, '\0')});
        title = "Found";
        paths = {"/0", "/favicon.ico"};
    } else if (scenario == "bomb icon") {
        server.route("/0", LocalHttpServer::page(titled));
        // A PNG header claiming 60000 × 60000 pixels.
        QByteArray png = redIcon();
        png.replace(16, 8, QByteArray::fromHex("0000ea600000ea60"));
        const quint32 crc = crc32(png.mid(12, 17));
        png.replace(29, 4, QByteArray::fromHex(QByteArray::number(crc, 16).rightJustified(8, '0')));
        server.route("/favicon.ico", {200, {}, png});
        title = "Found";
        paths = {"/0", "/favicon.ico"};
    } else if (scenario == "error") {
        server.route("/0", {500, {{"Content-Type", "text/html"}}, titled});
        paths = {"/0"};
    } else if (scenario == "pdf") {
        server.route("/0", LocalHttpServer::page("%PDF-1.4 <title>Not this</title>", "application/pdf"));
        icon = true;
        paths = {"/0", "/favicon.ico"};
    }
    Fetch fetch(server.url(start));
    QVERIFY(fetch.wait());
    QVERIFY2(server.requestedPaths() == paths, server.requestedPaths().join(' ').constData());
    QCOMPARE(fetch.loader->title(), title);
    QCOMPARE(fetch.loader->icon().has_value(), icon);
}

void TestStickerCardViews::linkCardShowsAndOpens() {
    // An address that is not http or https is never requested.
    {
        Fetch fetch(QUrl("ftp://example.org/x"));
        QVERIFY(fetch.loader->isFinished());
        QVERIFY(!fetch.loader->title());
    }
    LocalHttpServer server;
    server.route("/notes", LocalHttpServer::page("<title>Meeting notes</title><link rel=icon href=/i.png>"));
    server.route("/i.png", {200, {}, redIcon()});
    Sticker sticker(platform(), QSizeF(360, 220));
    sticker.fetchesLinkPreviews = true;
    auto* link = sticker.make<StickerLinkView>(StickerPayload(StickerLinkPayload{server.url("/notes"), "n"}));
    // The host stands in for the title until the page answers.
    QCOMPARE(link->shownHost(), QStringLiteral("127.0.0.1"));
    QTRY_COMPARE(link->shownTitle(), QStringLiteral("Meeting notes"));
    QTRY_VERIFY(link->loader()->isFinished());
    QVERIFY(link->loader()->icon());
    QVERIFY(!link->toolTip().isEmpty());
    // The address opens in the browser, and only the sticker's own address.
    emit link->addressLabel()->linkActivated(QStringLiteral("file:///etc/passwd"));
    QCOMPARE(sticker.openedURLs, QList<QUrl>{server.url("/notes")});
    QCOMPARE(server.requestedPaths(), (QList<QByteArray>{"/notes", "/i.png"}));
}

void TestStickerCardViews::documentPreviewKinds() {
    const QString system = TestFonts::serifFile();
    QVERIFY2(QFile::exists(system), qPrintable(system + QStringLiteral(" is missing: fonts-dejavu-core")));
    const QString font = folder_.filePath("Sample.ttf");
    QFile::remove(font);
    QVERIFY(QFile::copy(system, font));
    const QString binary = folder_.filePath("deck.key");
    {
        QFile file(binary);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(4096, '\x02'));
    }
    const QString pdfPath = writePDF(folder_.filePath("doc.pdf"), 2);

    Sticker fontSticker(platform(), StickerDocumentMetrics::initialSize("TTF"));
    auto* sheet = fontSticker.make<StickerDocumentView>(StickerPayload(StickerDocumentPayload{font}));
    QVERIFY(sheet->preview());
    QCOMPARE(sheet->preview()->currentKind(), FilePreviewView::Kind::font);
    const QStringList families = sheet->preview()->fontFamilies();
    QVERIFY(families.contains(QStringLiteral("DejaVu Serif")));
    // The document view reads as the PDF view.
    QVERIFY(!sheet->toolTip().isEmpty());
    QCOMPARE(sheet->toolTip(), L(QStringLiteral("sticker.hint.pdf")));
    fontSticker.view.reset();

    Sticker pdfSticker(platform());
    auto* pages = pdfSticker.make<StickerDocumentView>(StickerPayload(StickerDocumentPayload{pdfPath}));
    QCOMPARE(pages->preview()->currentKind(), FilePreviewView::Kind::pdf);
    QCOMPARE(pages->preview()->pdfView()->pageMode(), QPdfView::PageMode::MultiPage);

    // Anything else: the file's card, its thumbnail asked for at 1024 points.
    Sticker cardSticker(platform());
    auto* card = cardSticker.make<StickerDocumentView>(StickerPayload(StickerDocumentPayload{binary}));
    QVERIFY(!card->preview());
    QVERIFY(card->card());
    QCOMPARE(card->card()->name(), QStringLiteral("deck.key"));
    QVERIFY(card->card()->meta());
    QCOMPARE(platform().thumbnailGenerator->requests().last().size, StickerDocumentView::thumbnailMaxPixel);
}

QTEST_MAIN(TestStickerCardViews)
#include "tst_sticker_card_views.moc"
