// Renders a sticker's chrome row per payload kind over a sticker on a desktop, and the
// chrome button's states, to PNG files under the build folder (sticker-chrome-gallery/
// beside this test), dark and light, for a person to look at. Each picture is also checked
// to hold the dark capsules and more than the background.
#include "StickerChromeTestSupport.h"
#include "stickers/chrome/StickerChromeControls.h"
#include "stickers/chrome/StickerChromeHost.h"
#include "stickers/chrome/StickerChromePanel.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QSet>
#include <QTest>

namespace {

QPalette themePalette(bool dark) {
    QPalette p;
    const QColor window = dark ? QColor(0x30, 0x32, 0x3B) : QColor(Qt::white);
    const QColor text = dark ? QColor(0xF2, 0xF2, 0xF4) : QColor(0x1C, 0x1D, 0x22);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Highlight, dark ? QColor(0x3B, 0x8E, 0xF0) : QColor(0x25, 0x74, 0xE0));
    return p;
}

int colourCount(const QImage& image) {
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    return int(colours.size());
}

void paintDesktop(QPainter& painter, const QRect& rect, bool dark) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, dark ? QColor(0x1E, 0x22, 0x30) : QColor(0xD8, 0xE4, 0xF2));
    gradient.setColorAt(1, dark ? QColor(0x3A, 0x2C, 0x44) : QColor(0xF4, 0xE8, 0xD8));
    painter.fillRect(rect, gradient);
}

// A picture-like sticker: a window with a title strip and some text lines.
void paintSticker(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 50));
    painter.drawRoundedRect(rect.translated(0, 3), 8, 8);
    painter.setBrush(QColor(0xFA, 0xFA, 0xFA));
    painter.drawRoundedRect(rect, 8, 8);
    painter.setBrush(QColor(0x4A, 0x7B, 0xC8));
    painter.drawRect(QRectF(rect.left() + 16, rect.top() + 18, rect.width() * 0.45, 14));
    painter.setBrush(QColor(0xC8, 0xCC, 0xD4));
    for (int i = 0; i < 5; ++i)
        painter.drawRect(
            QRectF(rect.left() + 16, rect.top() + 48 + i * 22, rect.width() - 32 - (i % 2) * 60, 8));
    painter.restore();
}

struct Case {
    QString name;
    ChromeKind kind;
    std::function<void(ChromeFixture&)> setup;
};

QList<Case> cases() {
    return {
        {QStringLiteral("image"), ChromeKind::image, {}},
        {QStringLiteral("image-selecting-text"), ChromeKind::imageWithTextSelection,
         [](ChromeFixture& f) { f.session->beginImageTextSelection(); }},
        {QStringLiteral("video-playing"), ChromeKind::video,
         [](ChromeFixture& f) {
             f.players.last()->setDuration(95);
             f.scheduler->advance(0.1);
             f.playback->play();
             f.playback->scrub(0.4);
         }},
        {QStringLiteral("text"), ChromeKind::text, [](ChromeFixture& f) { f.session->setOpacity(0.8); }},
        {QStringLiteral("text-font-size"), ChromeKind::text,
         [](ChromeFixture& f) {
             f.session->setInitialText(QStringLiteral("note"), false);
             f.session->beginTextEditing();
             f.session->setShowsFontSizeSlider(true);
             f.session->setTextFontSize(24);
         }},
        {QStringLiteral("browse"), ChromeKind::browse,
         [](ChromeFixture& f) { f.session->setBrowsingContent(true); }},
        {QStringLiteral("file"), ChromeKind::file, {}},
        {QStringLiteral("narrow-sticker"), ChromeKind::image, {}},
    };
}

} // namespace

class TestStickerChromeGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("sticker-chrome-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("sticker-chrome-gallery")));
    }

    void chromeRows_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<int>("index");
        const auto list = cases();
        for (bool dark : {true, false})
            for (int i = 0; i < list.size(); ++i)
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(dark ? "dark" : "light", list[i].name)))
                    << dark << i;
    }
    void chromeRows() {
        QFETCH(bool, dark);
        QFETCH(int, index);
        const Case c = cases()[index];
        QApplication::setPalette(themePalette(dark));
        const bool narrow = c.name == QStringLiteral("narrow-sticker");
        const QRectF frame = narrow ? QRectF(250, 120, 120, 160) : QRectF(100, 120, 420, 240);
        ChromeFixture f(true, frame);
        auto& overlay = f.build(c.kind);
        if (c.setup)
            c.setup(f);
        overlay.show(f.sticker->frame(), *f.sticker);
        f.scheduler->advance(0.3);
        overlay.reposition(f.sticker->frame());

        // The picture shows y-up points 60...660 across and 60...440 up.
        const QRectF area(60, 60, 560, 380);
        auto toImage = [&](const QRectF& r) {
            return QRectF(r.x() - area.x(), area.bottom() - r.bottom(), r.width(), r.height());
        };
        QImage picture(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        paintDesktop(painter, picture.rect(), dark);
        paintSticker(painter, toImage(f.sticker->frame()));
        for (StickerChromePanel* panel : {overlay.rotateChrome(), overlay.opacityChrome(),
                                          overlay.fontSizeChrome(), overlay.actionsChrome()}) {
            if (!panel)
                continue;
            QVERIFY(panel->isOnScreen());
            QCOMPARE(panel->hostWidget().size(), panel->frame().size().toSize());
            panel->hostWidget().render(&painter, toImage(panel->frame()).topLeft().toPoint(), QRegion(),
                                       QWidget::DrawChildren);
        }
        painter.end();
        const QString path =
            folder_.filePath(QStringLiteral("%1-%2.png").arg(dark ? "dark" : "light", c.name));
        QVERIFY(picture.save(path));
        QVERIFY2(colourCount(picture) > 40, qPrintable(path));
        // The middle of the actions capsule's left end is dark: black at 0.75 over the desktop.
        const QRectF actions = toImage(overlay.actionsChrome()->frame());
        const QColor capsule =
            picture.pixelColor(QPointF(actions.left() + 3, actions.center().y()).toPoint());
        QVERIFY2(capsule.lightness() < 80, qPrintable(path));
    }

    void buttonStates_data() {
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << true;
        QTest::newRow("light") << false;
    }
    void buttonStates() {
        QFETCH(bool, dark);
        QApplication::setPalette(themePalette(dark));
        const QStringList symbols{"rotate.right",           "text.viewfinder", "square.and.pencil",
                                  "cursorarrow.click.2",    "textformat.size", "play.fill",
                                  "pencil.tip.crop.circle", "doc.on.doc",      "xmark"};
        // Columns: resting, hovered, active (the finishing check mark), disabled; at twice the
        // size of the screen so the symbols can be judged.
        const int cell = 40;
        QImage picture(cell * 4 * 2 + 16, (cell * symbols.size() + 16) * 2,
                       QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        paintDesktop(painter, picture.rect(), dark);
        painter.scale(2, 2);
        const QColor accent = themePalette(dark).color(QPalette::Highlight);
        for (int row = 0; row < symbols.size(); ++row) {
            const QRectF capsule(4, 4 + row * cell, cell * 4, 32);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.75));
            painter.drawRoundedRect(capsule, 16, 16);
            for (int column = 0; column < 4; ++column) {
                const QRectF bounds(capsule.left() + 10 + column * cell, capsule.top() + 6, 20, 20);
                const bool active = column == 2;
                StickerChromeIconButtonView::paintFace(painter, bounds,
                                                       active ? QStringLiteral("checkmark") : symbols[row],
                                                       active, column == 1, column != 3, accent);
            }
        }
        painter.end();
        const QString path =
            folder_.filePath(QStringLiteral("%1-button-states.png").arg(dark ? "dark" : "light"));
        QVERIFY(picture.save(path));
        QVERIFY(colourCount(picture) > 40);
        // Resting, hovered and active circles differ: translucent white at 0.16 and 0.34, accent.
        const auto at = [&](int column) {
            return picture.pixelColor(int((14 + column * cell + 3) * 2), int((4 + 6 + 10) * 2));
        };
        QVERIFY(at(1).lightness() > at(0).lightness());
        QVERIFY(at(2).blue() > at(2).red() + 60);
    }

private:
    QDir folder_;
};

QTEST_MAIN(TestStickerChromeGallery)
#include "tst_sticker_chrome_gallery.moc"
