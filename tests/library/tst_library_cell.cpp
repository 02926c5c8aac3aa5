// A library tile: its buttons and menu per file kind, the detail line, the picture decoded
// at 512 pixels (none for audio or unreadable files); and a gallery of tiles at the three
// zooms, selected, hovered, movie, audio and still loading, light and dark, written under
// the build folder (library-cell-gallery/) for a person to look at.
#include "library/CaptureLibraryCell.h"
#include "library/CaptureMetadataCache.h"
#include "platform/fake/FakeMediaDecoders.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QPainter>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <limits>

using Cell = CaptureLibraryCell::Button;

namespace {

RecentCaptureEntry entry(const QString& path, qint64 size = 1234567) {
    return {QUrl::fromLocalFile(path), QDateTime(), size};
}

QStringList symbols(const QList<CaptureLibraryCell::Button>& buttons) {
    QStringList listed;
    for (const auto& button : buttons)
        listed.append(button.symbol);
    return listed;
}

QPalette themePalette(bool dark) {
    QPalette p;
    p.setColor(QPalette::Window, dark ? QColor(0x2B, 0x2D, 0x33) : QColor(0xF5, 0xF5, 0xF7));
    p.setColor(QPalette::WindowText, dark ? QColor(0xF2, 0xF2, 0xF4) : QColor(0x1C, 0x1D, 0x22));
    p.setColor(QPalette::Highlight, dark ? QColor(0x3B, 0x8E, 0xF0) : QColor(0x25, 0x74, 0xE0));
    return p;
}

// A screenshot-like picture: a window with a title strip and lines of text.
QImage screenshot(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(0xE4, 0xEA, 0xF2));
    QPainter painter(&image);
    painter.fillRect(QRect(0, 0, size.width(), size.height() / 8), QColor(0x4A, 0x7B, 0xC8));
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRect(size.width() / 12, size.height() / 4 + i * size.height() / 10,
                               size.width() * (6 - i % 3) / 9, size.height() / 30),
                         QColor(0x9A, 0xA2, 0xB0));
    return image;
}

} // namespace

class TestLibraryCell : public QObject {
    Q_OBJECT
private slots:
    void kinds_data();
    void kinds();
    void deleteButtonSizes();
    void detailLine();
    void audioTileLengthReadsAsItsDetail_data();
    void audioTileLengthReadsAsItsDetail();
    void menuKeysReadAsLinux();
    void pictureAt512();
    void noPicture_data();
    void noPicture();
    void thumbnailsDropFarFiles();
    void progressRingTurns();
    void gallery();

private:
    QTemporaryDir folder;
};

void TestLibraryCell::kinds_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("playing");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QStringList>("menu");
    const QString open = "library.action.open", look = "library.action.quickLook", copy = "card.action.copy",
                  pin = "card.action.pin", reveal = "card.action.reveal", del = "card.action.delete";
    QTest::newRow("image") << "shot.PNG" << false
                           << QStringList{"doc.on.doc", "eye", "pencil.tip.crop.circle", "pin"}
                           << QStringList{open, look, copy, "card.action.edit", pin, reveal, del};
    QTest::newRow("movie: no third button, no annotate")
        << "clip.mov" << false << QStringList{"doc.on.doc", "eye", "pin"}
        << QStringList{open, look, copy, pin, reveal, del};
    QTest::newRow("audio stopped") << "voice.m4a" << false
                                   << QStringList{"doc.on.doc", "eye", "play.fill", "pin"}
                                   << QStringList{open, look, copy, "library.action.play", pin, reveal, del};
    QTest::newRow("audio playing") << "voice.m4a" << true
                                   << QStringList{"doc.on.doc", "eye", "pause.fill", "pin"}
                                   << QStringList{open, look, copy, "library.action.pause", pin, reveal, del};
}

void TestLibraryCell::kinds() {
    QFETCH(QString, name);
    QFETCH(bool, playing);
    const CaptureFileKind kind = CaptureLibraryCell::kind(entry("/c/" + name));
    const auto buttons = CaptureLibraryCell::quickButtons(kind, playing, CaptureLibraryZoom::small);
    QTEST(symbols(buttons), "buttons");
    for (const auto& button : buttons)
        QCOMPARE(button.side, 24);
    QCOMPARE(buttons.last().rotation, 45);
    QStringList labels;
    for (const auto& item : CaptureLibraryCell::menuItems(kind, playing))
        labels.append(item.labelKey);
    QTEST(labels, "menu");
}

void TestLibraryCell::deleteButtonSizes() {
    QCOMPARE(CaptureLibraryCell::deleteButton(CaptureLibraryZoom::small).side, 19.2);
    QCOMPARE(CaptureLibraryCell::deleteButton(CaptureLibraryZoom::large).side, 27.2);
    QCOMPARE(CaptureLibraryCell::audioGlyphPointSize(CaptureLibraryZoom::small), 20);
    QCOMPARE(CaptureLibraryCell::audioGlyphPointSize(CaptureLibraryZoom::medium), 28);
}

void TestLibraryCell::detailLine() {
    FakeMediaDecoders decoders;
    decoders.makeTimeline = [](const QString&) { return MediaTimeline{75.4, QSizeF(1280, 720)}; };
    CaptureMetadataCache cache(decoders);
    const RecentCaptureEntry clip = entry("/c/clip.mov", 2500000);
    // Before the cache answers, the size stands alone.
    QCOMPARE(CaptureLibraryCell::detailLine(clip, cache), QStringLiteral("2.5 MB"));
    cache.load(clip);
    QTRY_COMPARE(CaptureLibraryCell::detailLine(clip, cache), QStringLiteral("2.5 MB \u00b7 1:15"));
}

void TestLibraryCell::audioTileLengthReadsAsItsDetail_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("whole");
    QTest::newRow("4.4 s") << 4.4 << QStringLiteral("0:04") << 4;
    QTest::newRow("4.6 s") << 4.6 << QStringLiteral("0:05") << 5;
    QTest::newRow("5.5 s") << 5.5 << QStringLiteral("0:06") << 6;
    QTest::newRow("59.6 s") << 59.6 << QStringLiteral("1:00") << 60;
    QTest::newRow("3599.5 s") << 3599.5 << QStringLiteral("60:00") << 3600;
    QTest::newRow("an hour") << 3600.0 << QStringLiteral("60:00") << 3600;
}

// The length under an audio tile's glyph is the one its detail line reads: both round.
void TestLibraryCell::audioTileLengthReadsAsItsDetail() {
    QFETCH(double, seconds);
    QFETCH(QString, shown);
    QFETCH(int, whole);
    FakeMediaDecoders decoders;
    decoders.makeTimeline = [seconds](const QString&) { return MediaTimeline{seconds, std::nullopt}; };
    CaptureMetadataCache cache(decoders);
    const RecentCaptureEntry voice = entry("/c/voice.m4a", 2500000);
    cache.load(voice);
    QTRY_COMPARE(CaptureLibraryCell::detailLine(voice, cache), QStringLiteral("2.5 MB \u00b7 ") + shown);

    QWidget widget;
    widget.setPalette(themePalette(false));
    const double width = CaptureLibraryChoices::sizes(CaptureLibraryZoom::large).columnMinimum;
    const QRectF cell(0, 0, width, CaptureLibraryCell::cellHeight(CaptureLibraryZoom::large));
    const auto tile = [&](double length) {
        QImage image(cell.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        CaptureLibraryCell::Face face;
        face.entry = voice;
        face.audioDuration = length;
        CaptureLibraryCell::paint(painter, cell, face, &widget);
        return image;
    };
    // The tile of the exact length shows the text of its whole seconds, and a second less
    // shows something else.
    QCOMPARE(tile(seconds), tile(whole));
    QVERIFY(tile(seconds) != tile(whole - 1));
}

void TestLibraryCell::menuKeysReadAsLinux() {
    QWidget parent;
    QStringList picked;
    std::unique_ptr<QMenu> menu(CaptureLibraryCell::makeMenu(
        CaptureFileKind::image, false,
        [&](CaptureCellAction action) { picked.append(QString::number(int(action))); }, &parent));
    QStringList keys;
    QList<QAction*> items;
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) {
            keys.append(action->text().section(QLatin1Char('\t'), 1));
            items.append(action);
        }
    QCOMPARE(keys,
             (QStringList{"Return", "Space", "Ctrl+C", "Ctrl+E", "Ctrl+P", "Ctrl+R", "Ctrl+Backspace"}));
    items.last()->trigger();
    QCOMPARE(picked, QStringList{QString::number(int(CaptureCellAction::remove))});
}

void TestLibraryCell::pictureAt512() {
    const QString png = folder.filePath("big.png");
    QVERIFY(screenshot(QSize(2048, 1024)).save(png));
    const QImage picture = CaptureLibraryCell::thumbnail(entry(png));
    QCOMPARE(picture.size(), QSize(512, 256));
}

void TestLibraryCell::noPicture_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("audio") << "voice.m4a" << QByteArray("ID3");
    QTest::newRow("not an image") << "broken.png" << QByteArray("not a picture at all");
    QTest::newRow("empty") << "empty.jpg" << QByteArray();
    QTest::newRow("missing") << "missing.png" << QByteArray("-");
}

void TestLibraryCell::noPicture() {
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    const QString path = folder.filePath(name);
    if (content != "-") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QVERIFY(CaptureLibraryCell::thumbnail(entry(path)).isNull());
}

void TestLibraryCell::thumbnailsDropFarFiles() {
    const QString png = folder.filePath("near.png");
    QVERIFY(screenshot(QSize(64, 32)).save(png));
    CaptureLibraryThumbnails thumbnails;
    QSignalSpy loaded(&thumbnails, &CaptureLibraryThumbnails::loaded);
    thumbnails.load(entry(png));
    thumbnails.load(entry(png));
    QTRY_COMPARE(loaded.size(), 1);
    QCOMPARE(thumbnails.picture(QUrl::fromLocalFile(png)).size(), QSize(64, 32));
    thumbnails.keepOnly({});
    QVERIFY(thumbnails.picture(QUrl::fromLocalFile(png)).isNull());
    // Dropped while decoding: the result is not kept.
    thumbnails.load(entry(png));
    thumbnails.keepOnly({});
    QTest::qWait(200);
    QVERIFY(thumbnails.picture(QUrl::fromLocalFile(png)).isNull());
}

// A tile still without its picture draws the ring where the view's turn says; a whole turn
// brings it back, and a turn that is not a number draws it at rest.
void TestLibraryCell::progressRingTurns() {
    QWidget widget;
    const auto ring = [&](double turn) {
        QImage image(200, 220, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        CaptureLibraryCell::Face face;
        face.entry = entry(QStringLiteral("/c/Brenza Screenshot 2026-03-01 at 09.04.00.png"));
        face.progressTurn = turn;
        CaptureLibraryCell::paint(painter, QRectF(0, 0, 200, 220), face, &widget);
        return image;
    };
    QVERIFY(ring(0) != ring(0.25));
    QCOMPARE(ring(1.25), ring(0.25));
    QCOMPARE(ring(std::numeric_limits<double>::quiet_NaN()), ring(0));
}

void TestLibraryCell::gallery() {
    QDir out(QCoreApplication::applicationDirPath());
    QVERIFY(out.mkpath("library-cell-gallery"));
    QVERIFY(out.cd("library-cell-gallery"));
    const QImage picture = screenshot(QSize(512, 320));
    struct Tile {
        QString name;
        bool hovered, selected, playing, loaded;
        std::optional<double> duration;
        QString detail;
    };
    const QList<Tile> tiles{
        {"Brenza Screenshot 2026-03-01 at 09.00.01.png",
         false,
         false,
         false,
         true,
         {},
         "1.2 MB · 1920 × 1080"},
        {"Brenza Screenshot 2026-03-01 at 09.00.02 with a long name.png",
         false,
         true,
         false,
         true,
         {},
         "880 KB"},
        {"Brenza Screenshot 2026-03-01 at 09.00.03.png",
         true,
         false,
         false,
         true,
         {},
         "1.2 MB · 1920 × 1080"},
        {"Brenza Recording 2026-03-01 at 09.01.00.mov", false, false, false, true, {}, "12.4 MB · 1:15"},
        {"Brenza Audio 2026-03-01 at 09.02.00.m4a", false, false, false, false, 3725.9, "2.1 MB · 62:06"},
        {"Brenza Audio 2026-03-01 at 09.03.00.m4a", false, true, true, false, 59.9, "640 KB · 1:00"},
        {"Brenza Screenshot 2026-03-01 at 09.04.00.png", false, false, false, false, {}, "1.2 MB"},
    };
    for (bool dark : {false, true}) {
        QWidget widget;
        widget.setPalette(themePalette(dark));
        for (CaptureLibraryZoom zoom : allCases<CaptureLibraryZoom>()) {
            const auto sizes = CaptureLibraryChoices::sizes(zoom);
            const double width = sizes.columnMinimum;
            const double height = CaptureLibraryCell::cellHeight(zoom);
            const int gap = 14, padding = 16;
            QImage image(QSize(int(padding * 2 + tiles.size() * width + (tiles.size() - 1) * gap),
                               int(padding * 2 + height)) *
                             2,
                         QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(themePalette(dark).color(QPalette::Window));
            QPainter painter(&image);
            for (int i = 0; i < tiles.size(); ++i) {
                const Tile& tile = tiles[i];
                CaptureLibraryCell::Face face;
                face.entry = entry("/c/" + tile.name);
                face.zoom = zoom;
                face.thumbnail = tile.loaded ? picture : QImage();
                face.hovered = tile.hovered;
                face.selected = tile.selected;
                face.playing = tile.playing;
                face.audioDuration = tile.duration;
                face.detail = tile.detail;
                CaptureLibraryCell::paint(
                    painter, QRectF(padding + i * (width + gap), padding, width, height), face, &widget);
            }
            painter.end();
            const QString path = out.filePath(
                QStringLiteral("cells-%1-%2.png").arg(toRawValue(zoom), dark ? "dark" : "light"));
            QVERIFY(image.save(path));
            // The selected tile carries the accent border.
            const QColor accent = themePalette(dark).color(QPalette::Highlight);
            const QPoint onBorder(int((padding + width + gap + width / 2) * 2), int((padding + 1) * 2));
            QCOMPARE(image.pixelColor(onBorder).rgb(), accent.rgb());
        }
    }
}

QTEST_MAIN(TestLibraryCell)
#include "tst_library_cell.moc"
