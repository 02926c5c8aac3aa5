#include "core/clips/ContentHash.h"
#include "core/clips/UTI.h"
#include "pasteboard/PasteboardReader.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QDateTime now(QDate(2026, 5, 6), QTime(7, 8), Qt::UTC);

QByteArray encoded(const QImage& image, const char* format, QImageIOHandler::Transformations transform = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setTransformation(transform);
    writer.write(image);
    return bytes;
}

QByteArray image(int width, int height, const char* format = "png") {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    return encoded(picture, format);
}

QSize pngSize(const std::optional<QByteArray>& png) {
    if (!png)
        return {};
    QImage decoded;
    decoded.loadFromData(*png, "PNG");
    return decoded.size();
}

RawPasteboard raw(Representations representations, std::optional<SourceApp> source = std::nullopt,
                  std::optional<QString> frontmost = std::nullopt) {
    return RawPasteboard{1, std::move(representations), std::move(source), std::move(frontmost)};
}

CaptureConfig blocking(const QString& bundleID, CaptureConfig::Mode mode = CaptureConfig::Mode::blacklist) {
    CaptureConfig config;
    config.mode = mode;
    (mode == CaptureConfig::Mode::blacklist ? config.blacklist : config.whitelist).insert(bundleID);
    return config;
}

} // namespace

class TestPasteboardReader : public QObject {
    Q_OBJECT
private slots:
    void refusals_data();
    void refusals();
    void metadataMarkersAreDropped();
    void derivePlainText_data();
    void derivePlainText();
    void strippedHTML();
    void previews_data();
    void previews();
    void imageClips();
    void thumbnails();
    void fileClips();
    void videoFileClip();
    void hashesByKind();
};

void TestPasteboardReader::refusals_data() {
    QTest::addColumn<RawPasteboard>("snapshot");
    QTest::addColumn<CaptureConfig>("config");
    QTest::addColumn<bool>("recorded");
    const Representation text{UTI::plainText, "hi"};
    const SourceApp editor{"org.example.Editor", "Editor"};
    QTest::newRow("concealed") << raw({text, {UTI::concealed, ""}}) << CaptureConfig{} << false;
    QTest::newRow("legacy marker") << raw({{"com.agilebits.onepassword", ""}, text}) << CaptureConfig{}
                                   << false;
    QTest::newRow("only source marker")
        << raw({{UTI::source, "org.example.Editor"}}) << CaptureConfig{} << false;
    QTest::newRow("blocked frontmost")
        << raw({text}, editor, "org.example.Vault") << blocking("org.example.Vault") << false;
    QTest::newRow("blocked source") << raw({text}, editor) << blocking("org.example.Editor") << false;
    QTest::newRow("whitelist ignores frontmost")
        << raw({text}, editor, "org.example.Vault")
        << blocking("org.example.Editor", CaptureConfig::Mode::whitelist) << true;
    QTest::newRow("whitelist without source")
        << raw({text}) << blocking("org.example.Editor", CaptureConfig::Mode::whitelist) << false;
    CaptureConfig paused;
    paused.isPaused = true;
    QTest::newRow("paused") << raw({text}) << paused << false;
    QTest::newRow("plain") << raw({text}) << CaptureConfig{} << true;
}

void TestPasteboardReader::refusals() {
    QFETCH(RawPasteboard, snapshot);
    QFETCH(CaptureConfig, config);
    QFETCH(bool, recorded);
    QCOMPARE(PasteboardReader{}.makeClip(snapshot, config, now).has_value(), recorded);
}

void TestPasteboardReader::metadataMarkersAreDropped() {
    const SourceApp app{"org.example.Editor", "Editor"};
    const auto clip = PasteboardReader{}.makeClip(
        raw({{UTI::source, "org.example.Editor"}, {UTI::plainText, "hello"}}, app), CaptureConfig{}, now);
    QVERIFY(clip);
    QCOMPARE(clip->representations, (Representations{{UTI::plainText, "hello"}}));
    QCOMPARE(clip->totalBytes, 5);
    QCOMPARE(clip->kind, ClipKind::text);
    QCOMPARE(clip->plainText, QString("hello"));
    QCOMPARE(clip->preview, QString("hello"));
    QCOMPARE(clip->source, app);
    QCOMPARE(clip->capturedAt, now);
    QCOMPARE(clip->contentHash, ContentHash::text("hello"));
    QCOMPARE(clip->thumbnailPNG, std::nullopt);
}

void TestPasteboardReader::derivePlainText_data() {
    QTest::addColumn<Representations>("representations");
    QTest::addColumn<std::optional<QString>>("text");
    using T = std::optional<QString>;
    QTest::newRow("colour in utf16 wins")
        << Representations{{UTI::plainText, "hello"},
                           {UTI::utf16PlainText, QByteArray("#\0a\0b\0c\0d\0e\0f\0", 14)}}
        << T("#abcdef");
    QTest::newRow("text over web text")
        << Representations{{UTI::plainText, "hello"}, {UTI::html, "<p>x</p>"}} << T("hello");
    QTest::newRow("colour in web text wins")
        << Representations{{UTI::plainText, "hello"}, {UTI::html, "<p>#fff</p>"}} << T("#fff");
    QTest::newRow("web text only") << Representations{{UTI::html, "<p>a &amp;lt; b</p><!-- never closed"}}
                                   << T("a < b");
    QTest::newRow("undecodable text, no fallback")
        << Representations{{UTI::plainText, "\xff\xfe\xfd\xfc"}, {UTI::html, "<p>web</p>"}} << T();
    QTest::newRow("cut multibyte at 8192")
        << Representations{{UTI::plainText, QByteArray(8191, 'a') + "\xC3\xA9"}} << T(QString(8191, 'a'));
    QTest::newRow("nothing") << Representations{{UTI::png, "x"}} << T();
}

void TestPasteboardReader::derivePlainText() {
    QFETCH(Representations, representations);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(PasteboardReader::derivePlainText(representations), text);
}

void TestPasteboardReader::strippedHTML() {
    QCOMPARE(PasteboardReader::strippedHTML("<b>x</b>   <span class=\"a"), QString("x"));
    QCOMPARE(PasteboardReader::strippedHTML("a\n\n  b&nbsp;&quot;c&#39;&gt;"), QString("a b \"c'>"));
    QCOMPARE(PasteboardReader::strippedHTML("<!-- a --> b <!-- c"), QString("b"));
}

void TestPasteboardReader::previews_data() {
    QTest::addColumn<ClipKind>("kind");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<Representations>("representations");
    QTest::addColumn<std::optional<SourceApp>>("source");
    QTest::addColumn<QString>("preview");
    using T = std::optional<QString>;
    using S = std::optional<SourceApp>;
    QTest::newRow("sheets label") << ClipKind::html << T("a\tb")
                                  << Representations{{UTI::html, "<table google-sheets-html-origin>"}} << S()
                                  << QStringLiteral("Google Sheets \u00B7 a b");
    QTest::newRow("figma label alone")
        << ClipKind::html << T() << Representations{{UTI::html, "<!--(figmeta)-->"}} << S() << "Figma";
    QTest::newRow("docs label") << ClipKind::html << T("x")
                                << Representations{{UTI::html, "docs-internal-guid-1"}} << S()
                                << QStringLiteral("Google Docs \u00B7 x");
    QTest::newRow("colour") << ClipKind::color << T() << Representations{} << S() << "Color";
    QTest::newRow("file") << ClipKind::fileURL << T()
                          << Representations{{UTI::fileURL, "file:///tmp/a%20b.txt"}} << S() << "a b.txt";
    QTest::newRow("file without path") << ClipKind::fileURL << T() << Representations{} << S() << "File";
    QTest::newRow("image unreadable")
        << ClipKind::image << T() << Representations{{UTI::png, "not png"}} << S() << "Image";
    QTest::newRow("image size") << ClipKind::image << T() << Representations{{UTI::png, image(19, 8)}} << S()
                                << QStringLiteral("19 \u00D7 8");
    QTest::newRow("source name") << ClipKind::link << T() << Representations{} << S(SourceApp{"a", "App"})
                                 << "App";
    QTest::newRow("clip") << ClipKind::link << T() << Representations{} << S() << "Clip";
}

void TestPasteboardReader::previews() {
    QFETCH(ClipKind, kind);
    QFETCH(std::optional<QString>, text);
    QFETCH(Representations, representations);
    QFETCH(std::optional<SourceApp>, source);
    QFETCH(QString, preview);
    QCOMPARE(PasteboardReader::preview(kind, text, representations, source), preview);
}

void TestPasteboardReader::imageClips() {
    const auto clip =
        PasteboardReader{ThumbnailMaker{64}}.makeClip(raw({{UTI::png, image(200, 100)}}), {}, now);
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::image);
    QCOMPARE(clip->preview, QStringLiteral("200 \u00D7 100"));
    QCOMPARE(pngSize(clip->thumbnailPNG), QSize(64, 32));
    const auto broken = PasteboardReader{}.makeClip(raw({{UTI::png, "garbage"}}), {}, now);
    QVERIFY(broken);
    QCOMPARE(broken->preview, QString("Image"));
    QCOMPARE(broken->thumbnailPNG, std::nullopt);
}

void TestPasteboardReader::thumbnails() {
    const ThumbnailMaker maker{512};
    QCOMPARE(maker.makePNG(std::nullopt), std::nullopt);
    QCOMPARE(maker.makePNG(QByteArray()), std::nullopt);
    QCOMPARE(maker.makePNG(QByteArray("plain text")), std::nullopt);
    QCOMPARE(pngSize(maker.makePNG(image(4000, 3000, "jpeg"))), QSize(512, 384));
    QCOMPARE(pngSize(maker.makePNG(image(100, 50))), QSize(100, 50));
    // A photo stored sideways with an orientation tag comes out upright.
    QImage wide(40, 20, QImage::Format_RGB32);
    wide.fill(Qt::red);
    QCOMPARE(pngSize(maker.makePNG(encoded(wide, "jpeg", QImageIOHandler::TransformationRotate90))),
             QSize(20, 40));
    // A header that claims more pixels than the limit is refused before decoding.
    QByteArray huge = image(10, 10);
    huge[16] = char(0x7f); // width in the IHDR chunk: about 2 billion
    QCOMPARE(maker.makePNG(huge), std::nullopt);
}

void TestPasteboardReader::fileClips() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Report.PDF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // An unknown type whose data names an existing file becomes a file clip.
    const QByteArray reference = QUrl::fromLocalFile(path).toEncoded();
    const auto clip = PasteboardReader{}.makeClip(raw({{"dyn.ah62something", reference}}), {}, now);
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::fileURL);
    QCOMPARE(clip->subkind, ClipSubkind::documentFile);
    QCOMPARE(clip->preview, QString("Report.PDF"));
    QCOMPARE(clip->contentHash, ContentHash::fileURLs({path}));
    const auto missing =
        PasteboardReader{}.makeClip(raw({{"dyn.ah62something", "file:///no/such/file"}}), {}, now);
    QVERIFY(missing);
    QCOMPARE(missing->kind, ClipKind::other);
    const auto two = PasteboardReader{}.makeClip(
        raw({{UTI::fileURL, "file:///a.png"}, {UTI::fileURL, "file:///b.png"}}), {}, now);
    QCOMPARE(two->subkind, ClipSubkind::none);
}

void TestPasteboardReader::videoFileClip() {
    const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
    if (ffmpeg.isEmpty())
        QSKIP("ffmpeg is needed to make the test movie");
    QTemporaryDir dir;
    const QString path = dir.filePath("clip.MP4");
    QProcess process;
    process.start(ffmpeg, {"-loglevel", "error", "-f", "lavfi", "-i",
                           "testsrc=size=1920x1080:rate=5:duration=0.4", "-pix_fmt", "yuv420p", path});
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitCode(), 0);
    const auto clip = PasteboardReader{ThumbnailMaker{320}}.makeClip(
        raw({{UTI::fileURL, QUrl::fromLocalFile(path).toEncoded()}}), {}, now);
    QVERIFY(clip);
    QCOMPARE(clip->subkind, ClipSubkind::videoFile);
    QCOMPARE(pngSize(clip->thumbnailPNG), QSize(320, 180));
    QCOMPARE(VideoThumbnailMaker::firstFramePNG(dir.filePath("none.mp4"), 320), std::nullopt);
}

void TestPasteboardReader::hashesByKind() {
    const Representations unknown{{"com.example.a", "1"}};
    QCOMPARE(PasteboardReader::contentHash(ClipKind::other, unknown, std::nullopt),
             ContentHash::representations(unknown));
    QCOMPARE(PasteboardReader::contentHash(ClipKind::image, {}, std::nullopt), ContentHash::image({}));
    QCOMPARE(PasteboardReader::contentHash(ClipKind::text, {{UTI::plainText, " x\r\n"}}, QString("y")),
             ContentHash::text("x"));
    QCOMPARE(PasteboardReader::contentHash(ClipKind::html, {{UTI::html, "<b>y</b>"}}, QString("y")),
             ContentHash::text("y"));
}

QTEST_GUILESS_MAIN(TestPasteboardReader)
#include "tst_PasteboardReader.moc"
