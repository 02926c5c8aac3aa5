// What a sticker shows: each payload kind's title, smallest size, permissions and copy; and
// how the clipboard and files resolve to payloads, in which order, within which limits.
#include "clipboard/OwnClipboardLedger.h"
#include "clipboard/ThumbnailMaker.h"
#include "platform/BuildInfo.h"
#include "platform/ClipboardTypes.h"
#include "platform/MediaDecoders.h"
#include "platform/PngWriter.h"
#include "platform/fake/FakeClipboard.h"
#include "stickers/model/StickerPayload.h"
#include "stickers/model/StickerPayloadResolver.h"
#include "support/ScopedBackend.h"

#include <QBuffer>
#include <QColorSpace>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

using Kind = StickerPayload::Kind;
Q_DECLARE_METATYPE(StickerPayload)
Q_DECLARE_METATYPE(StickerPayload::Kind)
Q_DECLARE_METATYPE(QList<ClipboardItem>)

namespace {

QImage picture(QSize size = QSize(6, 4)) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(200, 40, 90));
    return image;
}

QByteArray encoded(const QImage& image, const char* format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, format))
        qFatal("cannot encode %s", format);
    return bytes;
}

// Two 1 × 1 frames: an animation to Qt's GIF reader.
QByteArray animatedGIF() {
    const QByteArray frame = QByteArray::fromHex("21f904000a0000002c0000000001000100000202440100");
    return QByteArray::fromHex("47494638396101000100800000000000ffffff") + frame + frame +
           QByteArray("\x3b", 1);
}

// A PNG whose header states 20000 × 20000 pixels, with empty data.
QByteArray hugePNGHeader() {
    return QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray::fromHex("00004e2000004e20") +
           QByteArray::fromHex("0806000000") + QByteArray::fromHex("e3704639") +
           QByteArray::fromHex("0000000049444154"
                               "35af061e") +
           QByteArray::fromHex("0000000049454e44"
                               "ae426082");
}

// Movie files give a first frame of 8 × 6.
class FirstFrames final : public MediaDecoders {
public:
    std::unique_ptr<MovieReader> movieReader(const QString&) override { return nullptr; }
    QImage movieFirstFrame(const QString&, int) override { return picture(QSize(8, 6)); }
    std::unique_ptr<AudioTrackReader> audioTrackReader() override { return nullptr; }
    std::optional<AudioTrackReaders::Streams> probe(const QString&) override { return std::nullopt; }
    std::unique_ptr<PreviewPlayer> previewPlayer() override { return nullptr; }
    MediaTimeline timeline(const QString&) override { return {}; }
};

StickerImagePayload stillPicture() {
    StickerImagePayload payload;
    payload.image = picture();
    payload.data = encoded(payload.image, "PNG");
    payload.pasteboardType = ClipboardTypes::png;
    payload.title = QStringLiteral("Capture");
    return payload;
}

StickerImagePayload movie() {
    StickerImagePayload payload = stillPicture();
    payload.videoPath = QStringLiteral("/videos/Rec 1.mov");
    payload.source = StickerImagePayload::Source::imageFile(*payload.videoPath);
    return payload;
}

StickerImagePayload animation() {
    StickerImagePayload payload;
    payload.data = animatedGIF();
    payload.image = QImage::fromData(payload.data.givenBytes(), "GIF");
    payload.pasteboardType = ClipboardTypes::gif;
    payload.title = QStringLiteral("loop.gif");
    return payload;
}

StickerColorPayload colors(int count) {
    StickerColorPayload payload;
    for (int i = 0; i < count; ++i)
        payload.colors.append(StickerColor(1, 0.5, 0, i % 2 ? 0.5 : 1));
    return payload;
}

ClipboardItem item(QList<ClipboardItem::Representation> representations) {
    return ClipboardItem(std::move(representations));
}

ClipboardItem fileItem(const QString& path) {
    return item({{ClipboardTypes::fileURL, QUrl::fromLocalFile(path).toEncoded()}});
}

} // namespace

class TestStickerPayloads : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void derivedValues_data();
    void derivedValues();
    void copy_data();
    void copy();
    void copyRecordsOnlyGeneralClipboardWrites();
    void copyOfPixelsWaitsForTheirPNG_data();
    void copyOfPixelsWaitsForTheirPNG();
    void clipboard_data();
    void clipboard();
    void severalFiles();
    void file_data();
    void file();
    void movieFile();

private:
    QTemporaryDir folder_;
    QString path(const QString& name) const { return folder_.filePath(name); }
    void write(const QString& name, const QByteArray& bytes) const {
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(bytes), bytes.size());
    }
};

void TestStickerPayloads::initTestCase() {
    QVERIFY(folder_.isValid());
    const QImage image = picture();
    write("shot.png", encoded(image, "PNG"));
    write("photo.jpg", encoded(image, "JPEG"));
    write("scan.tif", encoded(image, "TIFF"));
    write("loop.gif", animatedGIF());
    write("old.bmp", encoded(image, "BMP"));
    write("icon.ico", encoded(image, "ICO"));
    write("pic.webp", encoded(image, "WEBP"));
    write("misnamed.png", encoded(image, "JPEG"));
    write("broken.png", "not a picture");
    write("wide.png", hugePNGHeader());
    write("notes.TXT", QByteArray(1000, 'a'));
    write("big.TXT", QByteArray(300000, 'a'));
    write("blank.txt", "\n \n\t\n");
    write("latin.txt", "caf\xe9");
    write("paper.PDF", "%PDF-1.4\n");
    write("song.mp3", "ID3");
    write("archive.zip", "PK");
    QVERIFY(QDir(folder_.path()).mkdir("folder.txt"));
    // A real picture at its start, but larger than any picture is read: a readable PNG
    // prefix shows that the file was refused rather than failing to decode.
    write("huge.png", encoded(image, "PNG"));
    QFile huge(path("huge.png"));
    QVERIFY(huge.resize(ThumbnailMaker::maxInputBytes + 1));
}

void TestStickerPayloads::derivedValues_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QSizeF>("minimumSize");
    // Transforms, save, annotation editing.
    QTest::addColumn<QString>("permissions");
    const QSizeF standard(160, 90);
    QTest::newRow("still picture") << StickerPayload(stillPicture()) << "Capture" << standard << "TSE";
    QTest::newRow("animated picture: no editing")
        << StickerPayload(animation()) << "loop.gif" << standard << "TS-";
    QTest::newRow("movie: save only") << StickerPayload(movie()) << "Capture" << standard << "-S-";
    QTest::newRow("text") << StickerPayload(StickerTextPayload{"body", "Title", true}) << "Title" << standard
                          << "---";
    QTest::newRow("file") << StickerPayload(StickerFilePayload{"/home/u/report.zip"}) << "report.zip"
                          << standard << "---";
    QTest::newRow("folder with a slash")
        << StickerPayload(StickerFilePayload{"/home/u/Pictures/"}) << "Pictures" << standard << "---";
    QTest::newRow("pdf") << StickerPayload(StickerPDFPayload{"/d/a b.pdf"}) << "a b.pdf" << standard << "---";
    QTest::newRow("audio") << StickerPayload(StickerAudioPayload{"/m/song.mp3"}) << "song.mp3"
                           << QSizeF(240, 96) << "---";
    QTest::newRow("document") << StickerPayload(StickerDocumentPayload{"/d/slides.odp"}) << "slides.odp"
                              << standard << "---";
    QTest::newRow("link: its host") << StickerPayload(
                                           StickerLinkPayload{QUrl("https://example.org/a?b"), "x"})
                                    << "example.org" << standard << "---";
    QTest::newRow("link without host: its text")
        << StickerPayload(StickerLinkPayload{QUrl("about:blank"), "about:blank"}) << "about:blank" << standard
        << "---";
    QTest::newRow("two colours") << StickerPayload(colors(2)) << "#FF8000 #FF800080" << QSizeF(72, 72)
                                 << "---";
    QTest::newRow("five colours") << StickerPayload(colors(5)) << "#FF8000 #FF800080 #FF8000 #FF800080 \u2026"
                                  << QSizeF(72, 72) << "---";
}

void TestStickerPayloads::derivedValues() {
    QFETCH(StickerPayload, payload);
    QFETCH(QString, title);
    QFETCH(QSizeF, minimumSize);
    QFETCH(QString, permissions);
    QCOMPARE(payload.title(), title);
    QCOMPARE(payload.minimumStickerSize(), minimumSize);
    const QString found = QString(payload.allowsImageTransforms() ? "T" : "-") +
                          (payload.allowsSaveToFile() ? "S" : "-") +
                          (payload.allowsAnnotationEditing() ? "E" : "-");
    QCOMPARE(found, permissions);
}

void TestStickerPayloads::copy_data() {
    QTest::addColumn<StickerPayload>("payload");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QByteArray>("data");
    const StickerImagePayload still = stillPicture();
    QTest::newRow("picture: its bytes under its type")
        << StickerPayload(still) << ClipboardTypes::png << still.data.givenBytes();
    StickerImagePayload jpeg = still;
    jpeg.data = encoded(still.image, "JPEG");
    jpeg.pasteboardType = ClipboardTypes::jpeg;
    QTest::newRow("JPEG stays JPEG") << StickerPayload(jpeg) << ClipboardTypes::jpeg
                                     << jpeg.data.givenBytes();
    QTest::newRow("movie: the file, not the frame")
        << StickerPayload(movie()) << ClipboardTypes::fileURL << QByteArray("file:///videos/Rec%201.mov");
    QTest::newRow("text: the payload's text") << StickerPayload(StickerTextPayload{"Grüße\n", "T", false})
                                              << ClipboardTypes::plainText << QString("Grüße\n").toUtf8();
    QTest::newRow("link: the encoded address")
        << StickerPayload(StickerLinkPayload{QUrl("https://example.org/a b"), "t"})
        << ClipboardTypes::plainText << QByteArray("https://example.org/a%20b");
    StickerColorPayload one;
    one.colors = {StickerColor(1, 0.5, 0)};
    QTest::newRow("one unnamed colour: its hex alone")
        << StickerPayload(one) << ClipboardTypes::plainText << QByteArray("#FF8000");
    StickerColorPayload named;
    named.colors = {StickerColor(1, 0.5, 0, 1, QString(" \tOrange ")),
                    StickerColor(0, 0, 0, 1, QString("\t "))};
    QTest::newRow("named colour") << StickerPayload(named) << ClipboardTypes::plainText
                                  << QByteArray("Orange: #FF8000\n#000000");
    QTest::newRow("file") << StickerPayload(StickerFilePayload{"/gone/a.zip"}) << ClipboardTypes::fileURL
                          << QByteArray("file:///gone/a.zip");
    QTest::newRow("pdf") << StickerPayload(StickerPDFPayload{"/d/p.pdf"}) << ClipboardTypes::fileURL
                         << QByteArray("file:///d/p.pdf");
    QTest::newRow("audio") << StickerPayload(StickerAudioPayload{"/d/s.mp3"}) << ClipboardTypes::fileURL
                           << QByteArray("file:///d/s.mp3");
    QTest::newRow("document") << StickerPayload(StickerDocumentPayload{"/d/k.odp"}) << ClipboardTypes::fileURL
                              << QByteArray("file:///d/k.odp");
}

void TestStickerPayloads::copy() {
    QFETCH(StickerPayload, payload);
    QFETCH(QString, type);
    QFETCH(QByteArray, data);
    FakeClipboard clipboard;
    clipboard.simulateForeignWrite({item({{QStringLiteral("text/x-old"), "old"}})});
    QVERIFY(payload.copyToClipboard(clipboard));
    const QList<ClipboardItem> items = clipboard.items();
    QCOMPARE(items.size(), qsizetype(1));
    QCOMPARE(items.first().data(type), std::optional<QByteArray>(data));
    // The previous content is gone, and the write says who made it.
    QVERIFY(!items.first().data(QStringLiteral("text/x-old")));
    if (const auto id = BuildInfo::applicationID())
        QCOMPARE(items.first().data(ClipboardTypes::source), std::optional<QByteArray>(id->toUtf8()));
}

void TestStickerPayloads::copyRecordsOnlyGeneralClipboardWrites() {
    const StickerPayload payload(StickerTextPayload{"t", "t", false});
    FakeClipboard other(QStringLiteral("PRIMARY"));
    for (int i = 0; i < 100; ++i)
        other.clearContents();
    const auto before = OwnClipboardLedger::shared().entries();
    QVERIFY(payload.copyToClipboard(other));
    QCOMPARE(OwnClipboardLedger::shared().entries(), before);

    FakeClipboard general;
    for (int i = 0; i < 200; ++i)
        general.clearContents();
    QVERIFY(payload.copyToClipboard(general));
    QCOMPARE(OwnClipboardLedger::shared().kindForChangeCount(general.changeCount()),
             std::optional(OwnClipboardWrite::derived));
}

void TestStickerPayloads::copyOfPixelsWaitsForTheirPNG_data() {
    QTest::addColumn<bool>("changedMeanwhile");
    QTest::newRow("written once made") << false;
    QTest::newRow("a newer copy stays") << true;
}

// Pixels pinned without bytes: copying asks for their PNG, made on a worker, and writes it
// when it comes, unless something else was copied meanwhile. A second copy reuses the PNG.
void TestStickerPayloads::copyOfPixelsWaitsForTheirPNG() {
    QFETCH(bool, changedMeanwhile);
    StickerImagePayload pixels;
    pixels.setPixels(picture(QSize(300, 200)));
    const StickerPayload payload(pixels);
    FakeClipboard clipboard;
    clipboard.simulateForeignWrite({item({{QStringLiteral("text/x-old"), "old"}})});
    QVERIFY(!pixels.data.isRequested());
    QVERIFY(payload.copyToClipboard(clipboard));
    QVERIFY(pixels.data.isRequested());
    QVERIFY(clipboard.items().first().data(QStringLiteral("text/x-old")));
    if (changedMeanwhile)
        clipboard.simulateForeignWrite({item({{QStringLiteral("text/x-newer"), "newer"}})});
    const QByteArray png = pixels.data.waitForBytes();
    QCoreApplication::processEvents();
    const QList<ClipboardItem> items = clipboard.items();
    QCOMPARE(items.size(), qsizetype(1));
    if (changedMeanwhile) {
        QVERIFY(items.first().data(QStringLiteral("text/x-newer")));
        QVERIFY(!items.first().data(ClipboardTypes::png));
        return;
    }
    QCOMPARE(items.first().data(ClipboardTypes::png), std::optional(png));
    // The very pixels; the writer tags every file sRGB, which screen pixels leave out.
    QImage decoded = QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32_Premultiplied);
    decoded.setColorSpace(QColorSpace());
    QCOMPARE(decoded, pixels.image);

    // Made: the next copy writes at once.
    clipboard.simulateForeignWrite({item({{QStringLiteral("text/x-old"), "old"}})});
    QVERIFY(payload.copyToClipboard(clipboard));
    QCOMPARE(clipboard.items().first().data(ClipboardTypes::png), std::optional(png));
}

void TestStickerPayloads::clipboard_data() {
    QTest::addColumn<QList<ClipboardItem>>("items");
    // "none" when nothing is pinned.
    QTest::addColumn<QString>("kind");
    // The picture's clipboard type, the link's address or the text.
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QByteArray>("data");
    const QImage image = picture();
    const QByteArray png = encoded(image, "PNG");
    const QByteArray jpeg = encoded(image, "JPEG");
    const QByteArray bmp = encoded(image, "BMP");
    const auto text = [](const char* t) {
        return ClipboardItem::Representation{ClipboardTypes::plainText, t};
    };
    QTest::newRow("empty") << QList<ClipboardItem>{} << "none" << QString() << QByteArray();
    QTest::newRow("a colour's text") << QList{item({text("#FF8800")})} << "none" << QString() << QByteArray();
    QTest::newRow("markers only") << QList{item({{ClipboardTypes::source, "app"}})} << "none" << QString()
                                  << QByteArray();
    QTest::newRow("rich text holding an https address")
        << QList{item(
               {{ClipboardTypes::rtf, "{\\rtf1 https://example.org/a}"}, text("https://example.org/a")})}
        << "link"
        << "https://example.org/a" << QByteArray();
    QTest::newRow("another scheme is text") << QList{item({text("ftp://example.org/f")})} << "text"
                                            << "ftp://example.org/f" << QByteArray();
    QTest::newRow("plain text") << QList{item({text("  some words  ")})} << "text"
                                << "  some words  " << QByteArray();
    QTest::newRow("TIFF and PNG: the PNG")
        << QList{item({{ClipboardTypes::tiff, encoded(image, "TIFF")}, {ClipboardTypes::png, png}})}
        << "image" << ClipboardTypes::png << png;
    // Programs on X11 offer MIME types: a JPEG is pinned as the JPEG it is.
    QTest::newRow("JPEG as offered") << QList{item({{"image/jpeg", jpeg}})} << "image"
                                     << "image/jpeg" << jpeg;
    QTest::newRow("BMP as offered, under its own type") << QList{item({{"image/bmp", bmp}})} << "image"
                                                        << "image/bmp" << bmp;
    QTest::newRow("a PNG that does not decode gives way")
        << QList{item({{ClipboardTypes::png, "broken"}, {"image/jpeg", jpeg}})} << "image"
        << "image/jpeg" << jpeg;
    QTest::newRow("undecodable picture, address as text")
        << QList{item({{ClipboardTypes::png, "broken"}, text("https://example.org")})} << "link"
        << "https://example.org" << QByteArray();
    QTest::newRow("undecodable picture, plain text")
        << QList{item({{ClipboardTypes::png, "broken"}, text("w")})} << "none" << QString() << QByteArray();
}

void TestStickerPayloads::clipboard() {
    QFETCH(QList<ClipboardItem>, items);
    QFETCH(QString, kind);
    QFETCH(QString, detail);
    QFETCH(QByteArray, data);
    FakeClipboard clipboard;
    clipboard.simulateForeignWrite(items);
    const std::optional<StickerPayload> payload = StickerPayloadResolver::payload(clipboard);
    QCOMPARE(StickerPayloadResolver::payloads(clipboard).size(), qsizetype(payload ? 1 : 0));
    if (kind == "none") {
        QVERIFY(!payload);
        return;
    }
    QVERIFY(payload);
    if (kind == "image") {
        QVERIFY(payload->image());
        QCOMPARE(payload->image()->pasteboardType, detail);
        QCOMPARE(payload->image()->data.givenBytes(), data);
        QCOMPARE(payload->image()->image.size(), QSize(6, 4));
        QCOMPARE(payload->image()->source, StickerImagePayload::Source::imageData());
    } else if (kind == "link") {
        QVERIFY(payload->link());
        QCOMPARE(payload->link()->url, QUrl(detail));
    } else {
        QVERIFY(payload->text());
        QCOMPARE(payload->text()->text, detail);
        QVERIFY(!payload->text()->isCode);
    }
}

void TestStickerPayloads::severalFiles() {
    FakeClipboard clipboard;
    clipboard.simulateForeignWrite({fileItem(path("shot.png"))});
    const auto one = StickerPayloadResolver::payload(clipboard);
    QVERIFY(one && one->image());
    QCOMPARE(one->image()->source, StickerImagePayload::Source::imageFile(path("shot.png")));

    // Two files pin nothing at once, but one each through payloads(); a missing one drops out.
    clipboard.simulateForeignWrite(
        {fileItem(path("shot.png")), fileItem(path("missing.png")), fileItem(path("paper.PDF"))});
    QVERIFY(!StickerPayloadResolver::payload(clipboard));
    const QList<StickerPayload> payloads = StickerPayloadResolver::payloads(clipboard);
    QCOMPARE(payloads.size(), qsizetype(2));
    QCOMPARE(payloads[0].kind(), Kind::image);
    QCOMPARE(payloads[1].kind(), Kind::pdf);
}

void TestStickerPayloads::file_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<StickerPayload::Kind>("kind");
    // The picture's type, and whether it keeps the file's bytes.
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("keepsBytes");
    QTest::newRow("PNG") << "shot.png" << Kind::image << ClipboardTypes::png << true;
    QTest::newRow("JPEG keeps its bytes and type")
        << "photo.jpg" << Kind::image << ClipboardTypes::jpeg << true;
    QTest::newRow("TIFF keeps its bytes and type")
        << "scan.tif" << Kind::image << ClipboardTypes::tiff << true;
    QTest::newRow("GIF keeps its bytes and type") << "loop.gif" << Kind::image << ClipboardTypes::gif << true;
    QTest::newRow("BMP encoded as PNG") << "old.bmp" << Kind::image << ClipboardTypes::png << false;
    QTest::newRow("ICO encoded as PNG") << "icon.ico" << Kind::image << ClipboardTypes::png << false;
    QTest::newRow("WebP encoded as PNG") << "pic.webp" << Kind::image << ClipboardTypes::png << false;
    QTest::newRow("JPEG named .png is labelled JPEG")
        << "misnamed.png" << Kind::image << ClipboardTypes::jpeg << true;
    QTest::newRow("undecodable picture: a file card") << "broken.png" << Kind::file << QString() << false;
    QTest::newRow("over the byte limit: refused unread") << "huge.png" << Kind::file << QString() << false;
    QTest::newRow("over the pixel limit: refused unread") << "wide.png" << Kind::file << QString() << false;
    QTest::newRow("small text, extension in capitals") << "notes.TXT" << Kind::text << QString() << false;
    QTest::newRow("text over 256 KiB") << "big.TXT" << Kind::file << QString() << false;
    QTest::newRow("blank text") << "blank.txt" << Kind::file << QString() << false;
    QTest::newRow("PDF in capitals") << "paper.PDF" << Kind::pdf << QString() << false;
    QTest::newRow("audio") << "song.mp3" << Kind::audio << QString() << false;
    QTest::newRow("archive") << "archive.zip" << Kind::file << QString() << false;
    QTest::newRow("folder named like text") << "folder.txt" << Kind::file << QString() << false;
}

void TestStickerPayloads::file() {
    QFETCH(QString, name);
    QFETCH(StickerPayload::Kind, kind);
    QFETCH(QString, type);
    QFETCH(bool, keepsBytes);
    const auto payload = StickerPayloadResolver::payloadForSingleFilePath(path(name));
    QVERIFY(payload);
    QCOMPARE(payload->kind(), kind);
    QCOMPARE(payload->title(), name);
    if (kind == Kind::image) {
        const StickerImagePayload& picture = *payload->image();
        QCOMPARE(picture.source, StickerImagePayload::Source::imageFile(path(name)));
        QCOMPARE(picture.pasteboardType, type);
        QFile file(path(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(picture.data == file.readAll(), keepsBytes);
        // Other pictures are kept as pixels: nothing is encoded until the bytes are needed.
        QCOMPARE(picture.data.isRequested(), keepsBytes);
        // Whatever the bytes, they are what their type says.
        QByteArray bytes = picture.data.waitForBytes();
        QBuffer buffer(&bytes);
        QImageReader reader(&buffer);
        reader.setDecideFormatFromContent(true);
        const QByteArray format = reader.format();
        QCOMPARE(type == ClipboardTypes::png, format == "png");
        QCOMPARE(reader.read().size(), picture.image.size());
        // Pictures re-encoded as PNG go through the program's one PNG writer.
        if (!keepsBytes)
            QCOMPARE(bytes, PngWriter::encode(picture.image));
        QVERIFY(!picture.videoPath);
    } else if (kind == Kind::text) {
        QCOMPARE(payload->text()->text, QString(1000, u'a'));
    } else if (kind != Kind::pdf && kind != Kind::audio) {
        QCOMPARE(payload->filePath(), std::optional(path(name)));
    }
}

void TestStickerPayloads::movieFile() {
    QVERIFY(!StickerPayloadResolver::payloadForSingleFilePath(path("missing.txt")));
    // Bytes that are no UTF-8 read as Latin-1.
    const auto latin = StickerPayloadResolver::payloadForSingleFilePath(path("latin.txt"));
    QVERIFY(latin && latin->text());
    QCOMPARE(latin->text()->text, QStringLiteral("caf\u00e9"));

    ScopedBackend<MediaDecoders, FirstFrames> decoders;
    const QString moviePath = path("Clip.MOV");
    const auto payload = StickerPayloadResolver::payloadForSingleFilePath(moviePath);
    QVERIFY(payload && payload->image());
    const StickerImagePayload& frame = *payload->image();
    QCOMPARE(frame.videoPath, std::optional(moviePath));
    QCOMPARE(frame.image.size(), QSize(8, 6));
    QCOMPARE(frame.pasteboardType, ClipboardTypes::png);
    QVERIFY(!frame.data.isRequested());
    QCOMPARE(QImage::fromData(frame.data.waitForBytes(), "PNG").size(), QSize(8, 6));
    QCOMPARE(payload->title(), QStringLiteral("Clip.MOV"));
}

QTEST_MAIN(TestStickerPayloads)
#include "tst_sticker_payloads.moc"
