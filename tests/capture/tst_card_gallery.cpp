// Renders capture cards (picture, movie, audio with and without a waveform; idle and
// hovered; light and dark) and the glyph buttons to PNG files under the build folder
// (card-gallery/ beside this test), for a person to look at. Each picture is also
// checked to hold more than its backdrop.
#include "CardTestSupport.h"
#include "shared/ui/CaptureGlyphButton.h"
#include "shared/ui/PanelTheme.h"
#include "support/TestFonts.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QTest>

namespace {
int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

QImage landscape() {
    QImage image(800, 500, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 500);
    sky.setColorAt(0, QColor(70, 130, 210));
    sky.setColorAt(1, QColor(240, 200, 150));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(40, 90, 50));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QPointF(250, 520), 380, 160);
    painter.setBrush(QColor(250, 240, 200));
    painter.drawEllipse(QPointF(620, 120), 50, 50);
    painter.setPen(Qt::white);
    QFont font = TestFonts::named(TestFonts::helveticaMetrics());
    font.setPointSize(40);
    painter.setFont(font);
    painter.drawText(QRectF(40, 40, 500, 80), QStringLiteral("Quarterly notes"));
    return image;
}

QImage backdrop(bool dark) {
    QImage image(QSize(560, 200) * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, 560, 200);
    gradient.setColorAt(0, dark ? QColor(30, 32, 40) : QColor(235, 238, 245));
    gradient.setColorAt(1, dark ? QColor(60, 50, 70) : QColor(200, 215, 235));
    painter.fillRect(QRectF(0, 0, 560, 200), gradient);
    return image;
}
} // namespace

class TestCardGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cards();
    void glyphButtons();

private:
    QDir folder_;
};

void TestCardGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("card-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("card-gallery")));
}

void TestCardGallery::cards() {
    FakePlatform platform;
    platform.install();
    CaptureCardItem picture = pictureItem().addingCopyText([] {}, [] {});
    picture.image = landscape();
    CaptureCardItem movie = pictureItem(QStringLiteral("Recording.mp4"));
    movie.kind = CaptureCardItem::Kind::video;
    movie.image = landscape().mirrored(true, false);
    movie.onEdit = {};
    CaptureCardItem audio = pictureItem(QStringLiteral("Audio.m4a"));
    audio.kind = CaptureCardItem::Kind::audio;
    audio.image = QImage();
    audio.onEdit = {};
    audio.onPin = {};
    audio.duration = 75;
    for (int i = 0; i < 120; ++i)
        audio.waveform.append(
            float(0.15 + 0.8 * std::abs(std::sin(i * 0.23)) * std::abs(std::cos(i * 0.05))));
    CaptureCardItem silent = audio;
    silent.waveform.clear();
    silent.duration = 3725;
    const QList<std::pair<QString, CaptureCardItem>> items{{QStringLiteral("image"), picture},
                                                           {QStringLiteral("movie"), movie},
                                                           {QStringLiteral("audio"), audio},
                                                           {QStringLiteral("audio-silent"), silent}};

    for (const auto& [name, item] : items) {
        for (const bool dark : {false, true}) {
            for (const bool hovered : {false, true}) {
                CaptureCardView view(item, CaptureCardCorner::bottomRight, {});
                PanelTheme::write(&view, PanelTheme{dark, AccentColor::blue});
                if (hovered) {
                    CardStackFixture::hover(&view, true);
                    platform.scheduler->advance(0.3);
                }
                QImage image = backdrop(dark);
                QPainter painter(&image);
                view.render(&painter, QPoint(20, 30), QRegion(), QWidget::DrawChildren);
                painter.end();
                QVERIFY2(colourCount(image) > 20, qPrintable(name));
                const QString file = QStringLiteral("card-%1-%2-%3.png")
                                         .arg(name, dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                              hovered ? QStringLiteral("hovered") : QStringLiteral("idle"));
                QVERIFY(image.save(folder_.filePath(file)));
            }
        }
    }
}

void TestCardGallery::glyphButtons() {
    FakePlatform platform;
    platform.install();
    QImage image = backdrop(true);
    QPainter painter(&image);
    painter.fillRect(QRectF(0, 0, 560, 100), landscape().scaled(560, 100));
    const QStringList symbols{
        "play.fill", "doc.on.doc", "text.viewfinder", "translate", "pencil.tip.crop.circle",
        "pin",       "folder",     "trash",           "xmark"};
    double x = 16;
    for (const bool hovered : {false, true}) {
        for (const QString& symbol : symbols) {
            CaptureGlyphButton button(symbol, symbol, symbol == QStringLiteral("xmark") ? 22 : 24,
                                      symbol == QStringLiteral("pin") ? 45 : 0, [] {});
            if (hovered) {
                CardStackFixture::hover(&button, true);
                platform.scheduler->advance(0.2);
            }
            button.render(&painter, QPoint(int(x), hovered ? 130 : 40), QRegion(), QWidget::DrawChildren);
            x += 30;
        }
        x = 16;
    }
    painter.end();
    QVERIFY(colourCount(image) > 20);
    QVERIFY(image.save(folder_.filePath(QStringLiteral("glyph-buttons.png"))));
}

QTEST_MAIN(TestCardGallery)
#include "tst_card_gallery.moc"
