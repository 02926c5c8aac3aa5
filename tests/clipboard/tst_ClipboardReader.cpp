#include "clipboard/ClipboardReader.h"
#include "core/clips/ContentHash.h"
#include "platform/ClipboardTypes.h"

#include <QBuffer>
#include <QImage>
#include <QImageWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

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

RawClipboard raw(Representations representations, std::optional<SourceApp> source = std::nullopt,
                 std::optional<QString> activeApp = std::nullopt) {
    return RawClipboard{1, std::move(representations), std::move(source), std::move(activeApp)};
}

CaptureConfig blocking(const QString& applicationID,
                       CaptureConfig::Mode mode = CaptureConfig::Mode::blacklist) {
    CaptureConfig config;
    config.mode = mode;
    (mode == CaptureConfig::Mode::blacklist ? config.blacklist : config.whitelist).insert(applicationID);
    return config;
}

} // namespace

class TestClipboardReader : public QObject {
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

void TestClipboardReader::refusals_data() {
    QTest::addColumn<RawClipboard>("snapshot");
    QTest::addColumn<CaptureConfig>("config");
    QTest::addColumn<bool>("recorded");
    const Representation text{ClipboardTypes::plainText, "hi"};
    const SourceApp editor{"org.example.Editor", "Editor"};
    QTest::newRow("concealed") << raw({text, {ClipboardTypes::concealed, ""}}) << CaptureConfig{} << false;
    QTest::newRow("legacy marker") << raw({{"com.agilebits.onepassword", ""}, text}) << CaptureConfig{}
                                   << false;
    QTest::newRow("only source marker")
        << raw({{ClipboardTypes::source, "org.example.Editor"}}) << CaptureConfig{} << false;
    QTest::newRow("blocked topmost") << raw({text}, editor, "org.example.Vault")
                                     << blocking("org.example.Vault") << false;
    QTest::newRow("blocked source") << raw({text}, editor) << blocking("org.example.Editor") << false;
    QTest::newRow("whitelist ignores topmost")
        << raw({text}, editor, "org.example.Vault")
        << blocking("org.example.Editor", CaptureConfig::Mode::whitelist) << true;
    QTest::newRow("whitelist without source")
        << raw({text}) << blocking("org.example.Editor", CaptureConfig::Mode::whitelist) << false;
    CaptureConfig paused;
    paused.isPaused = true;
    QTest::newRow("paused") << raw({text}) << paused << false;
    QTest::newRow("plain") << raw({text}) << CaptureConfig{} << true;
}

void TestClipboardReader::refusals() {
    QFETCH(RawClipboard, snapshot);
    QFETCH(CaptureConfig, config);
    QFETCH(bool, recorded);
    QCOMPARE(ClipboardReader{}.makeClip(snapshot, config, now).has_value(), recorded);
}

void TestClipboardReader::metadataMarkersAreDropped() {
    const SourceApp app{"org.example.Editor", "Editor"};
    const auto clip = ClipboardReader{}.makeClip(
        raw({{ClipboardTypes::source, "org.example.Editor"}, {ClipboardTypes::plainText, "hello"}}, app),
        CaptureConfig{}, now);
    QVERIFY(clip);
    QCOMPARE(clip->representations, (Representations{{ClipboardTypes::plainText, "hello"}}));
    QCOMPARE(clip->totalBytes, 5);
    QCOMPARE(clip->kind, ClipKind::text);
    QCOMPARE(clip->plainText, QString("hello"));
    QCOMPARE(clip->preview, QString("hello"));
    QCOMPARE(clip->source, app);
    QCOMPARE(clip->capturedAt, now);
    QCOMPARE(clip->contentHash, ContentHash::text("hello"));
    QCOMPARE(clip->thumbnailPNG, std::nullopt);
}

void TestClipboardReader::derivePlainText_data() {
    QTest::addColumn<Representations>("representations");
    QTest::addColumn<std::optional<QString>>("text");
    using T = std::optional<QString>;
    QTest::newRow("colour in utf16 wins")
        << Representations{{ClipboardTypes::plainText, "hello"},
                           {ClipboardTypes::utf16PlainText, QByteArray("#\0a\0b\0c\0d\0e\0f\0", 14)}}
        << T("#abcdef");
    QTest::newRow("text over web text")
        << Representations{{ClipboardTypes::plainText, "hello"}, {ClipboardTypes::html, "<p>x</p>"}}
        << T("hello");
    QTest::newRow("colour in web text wins")
        << Representations{{ClipboardTypes::plainText, "hello"}, {ClipboardTypes::html, "<p>#fff</p>"}}
        << T("#fff");
    QTest::newRow("web text only") << Representations{{ClipboardTypes::html,
                                                       "<p>a &amp;lt; b</p><!-- never closed"}}
                                   << T("a < b");
    QTest::newRow("undecodable text, no fallback")
        << Representations{{ClipboardTypes::plainText, "\xff\xfe\xfd\xfc"},
                           {ClipboardTypes::html, "<p>web</p>"}}
        << T();
    QTest::newRow("cut multibyte at 8192")
        << Representations{{ClipboardTypes::plainText, QByteArray(8191, 'a') + "\xC3\xA9"}}
        << T(QString(8191, 'a'));
    QTest::newRow("nothing") << Representations{{ClipboardTypes::png, "x"}} << T();
}

void TestClipboardReader::derivePlainText() {
    QFETCH(Representations, representations);
    QFETCH(std::optional<QString>, text);
    QCOMPARE(ClipboardReader::derivePlainText(representations), text);
}

void TestClipboardReader::strippedHTML() {
    QCOMPARE(ClipboardReader::strippedHTML("<b>x</b>   <span class=\"a"), QString("x"));
    QCOMPARE(ClipboardReader::strippedHTML("a\n\n  b&nbsp;&quot;c&#39;&gt;"), QString("a b \"c'>"));
    QCOMPARE(ClipboardReader::strippedHTML("<!-- a --> b <!-- c"), QString("b"));
}

void TestClipboardReader::previews_data() {
    QTest::addColumn<ClipKind>("kind");
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addColumn<Representations>("representations");
    QTest::addColumn<std::optional<SourceApp>>("source");
    QTest::addColumn<QString>("preview");
    using T = std::optional<QString>;
    using S = std::optional<SourceApp>;
    QTest::newRow("sheets label") << ClipKind::html << T("a\tb")
                                  << Representations{{ClipboardTypes::html,
                                                      "<table google-sheets-html-origin>"}}
                                  << S() << QStringLiteral("Google Sheets \u00B7 a b");
    QTest::newRow("figma label alone")
        << ClipKind::html << T() << Representations{{ClipboardTypes::html, "<!--(figmeta)-->"}} << S()
        << "Figma";
    QTest::newRow("docs label") << ClipKind::html << T("x")
                                << Representations{{ClipboardTypes::html, "docs-internal-guid-1"}} << S()
                                << QStringLiteral("Google Docs \u00B7 x");
    QTest::newRow("colour") << ClipKind::color << T() << Representations{} << S() << "Color";
    QTest::newRow("file") << ClipKind::fileURL << T()
                          << Representations{{ClipboardTypes::fileURL, "file:///tmp/a%20b.txt"}} << S()
                          << "a b.txt";
    QTest::newRow("file without path") << ClipKind::fileURL << T() << Representations{} << S() << "File";
    QTest::newRow("image unreadable")
        << ClipKind::image << T() << Representations{{ClipboardTypes::png, "not png"}} << S() << "Image";
    QTest::newRow("image size") << ClipKind::image << T()
                                << Representations{{ClipboardTypes::png, image(19, 8)}} << S()
                                << QStringLiteral("19 \u00D7 8");
    QTest::newRow("source name") << ClipKind::link << T() << Representations{} << S(SourceApp{"a", "App"})
                                 << "App";
    QTest::newRow("clip") << ClipKind::link << T() << Representations{} << S() << "Clip";
}

void TestClipboardReader::previews() {
    QFETCH(ClipKind, kind);
    QFETCH(std::optional<QString>, text);
    QFETCH(Representations, representations);
    QFETCH(std::optional<SourceApp>, source);
    QFETCH(QString, preview);
    QCOMPARE(ClipboardReader::preview(kind, text, representations, source), preview);
}

void TestClipboardReader::imageClips() {
    const auto clip =
        ClipboardReader{ThumbnailMaker{64}}.makeClip(raw({{ClipboardTypes::png, image(200, 100)}}), {}, now);
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::image);
    QCOMPARE(clip->preview, QStringLiteral("200 \u00D7 100"));
    QCOMPARE(pngSize(clip->thumbnailPNG), QSize(64, 32));
    const auto broken = ClipboardReader{}.makeClip(raw({{ClipboardTypes::png, "garbage"}}), {}, now);
    QVERIFY(broken);
    QCOMPARE(broken->preview, QString("Image"));
    QCOMPARE(broken->thumbnailPNG, std::nullopt);
}

void TestClipboardReader::thumbnails() {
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

void TestClipboardReader::fileClips() {
    QTemporaryDir dir;
    const QString path = dir.filePath("Report.PDF");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // An unknown type whose data names an existing file becomes a file clip.
    const QByteArray reference = QUrl::fromLocalFile(path).toEncoded();
    const auto clip = ClipboardReader{}.makeClip(raw({{"dyn.ah62something", reference}}), {}, now);
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::fileURL);
    QCOMPARE(clip->subkind, ClipSubkind::documentFile);
    QCOMPARE(clip->preview, QString("Report.PDF"));
    QCOMPARE(clip->contentHash, ContentHash::fileURLs({path}));
    const auto missing =
        ClipboardReader{}.makeClip(raw({{"dyn.ah62something", "file:///no/such/file"}}), {}, now);
    QVERIFY(missing);
    QCOMPARE(missing->kind, ClipKind::other);
    const auto two = ClipboardReader{}.makeClip(
        raw({{ClipboardTypes::fileURL, "file:///a.png"}, {ClipboardTypes::fileURL, "file:///b.png"}}), {},
        now);
    QCOMPARE(two->subkind, ClipSubkind::none);
}

void TestClipboardReader::videoFileClip() {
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
    const auto clip = ClipboardReader{ThumbnailMaker{320}}.makeClip(
        raw({{ClipboardTypes::fileURL, QUrl::fromLocalFile(path).toEncoded()}}), {}, now);
    QVERIFY(clip);
    QCOMPARE(clip->subkind, ClipSubkind::videoFile);
    QCOMPARE(pngSize(clip->thumbnailPNG), QSize(320, 180));
    QCOMPARE(VideoThumbnailMaker::firstFramePNG(dir.filePath("none.mp4"), 320), std::nullopt);
}

void TestClipboardReader::hashesByKind() {
    const Representations unknown{{"com.example.a", "1"}};
    QCOMPARE(ClipboardReader::contentHash(ClipKind::other, unknown, std::nullopt),
             ContentHash::representations(unknown));
    QCOMPARE(ClipboardReader::contentHash(ClipKind::image, {}, std::nullopt), ContentHash::image({}));
    QCOMPARE(
        ClipboardReader::contentHash(ClipKind::text, {{ClipboardTypes::plainText, " x\r\n"}}, QString("y")),
        ContentHash::text("x"));
    QCOMPARE(ClipboardReader::contentHash(ClipKind::html, {{ClipboardTypes::html, "<b>y</b>"}}, QString("y")),
             ContentHash::text("y"));
}

QTEST_GUILESS_MAIN(TestClipboardReader)
#include "tst_ClipboardReader.moc"
