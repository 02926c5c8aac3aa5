// Renders the live canvas over a desktop-like picture in its visible states (laser trail,
// erase and selection bands, selection dots, fading ink) to PNG files under the build folder
// (live-canvas-gallery/ beside this test), for a person to look at; each state is also
// checked to add something to the plain canvas.
#include "LiveCanvasTestSupport.h"

#include <QDir>
#include <QLinearGradient>
#include <QTest>
#include <cmath>

namespace {

using Access = LiveCanvasTestAccess;
using Setup = std::function<void(LiveCanvasFixture&)>;

QImage desktop(QSize size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(52, 84, 122));
    gradient.setColorAt(1, QColor(196, 182, 160));
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(QRect(40, 40, 360, 220), QColor(246, 246, 246));
    painter.fillRect(QRect(40, 40, 360, 28), QColor(206, 206, 212));
    return image;
}

QImage over(const QImage& background, const QImage& canvas) {
    QImage image = background;
    QPainter painter(&image);
    painter.drawImage(0, 0, canvas);
    return image;
}

AnnotationElement text(const QString& string, QPointF at, double size = 28) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fontSize = size;
    style.strokeColor = RGBAColor::Palette::blue;
    return liveElement(AnnotationKind::text(string), Geometry::point(at), style);
}

} // namespace

Q_DECLARE_METATYPE(Setup)

class TestLiveCanvasGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void states_data();
    void states();

private:
    QDir folder_;
};

void TestLiveCanvasGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("live-canvas-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("live-canvas-gallery")));
}

void TestLiveCanvasGallery::states_data() {
    QTest::addColumn<Setup>("setup");

    QTest::newRow("laser") << Setup([](LiveCanvasFixture& f) {
        LiveAnnotationCanvasView& c = *f.canvas;
        f.add(liveStroke({{80, 300}, {180, 330}, {300, 310}}, RGBAColor::Palette::green, 6));
        // An older loop, half faded, then a fresh swing carrying the head.
        Access::startLaserStroke(c, c.viewPointFromImage({120, 120}));
        for (int i = 1; i <= 30; ++i) {
            f.clock.advance(0.01);
            const double a = i * 0.2;
            Access::appendLaserSample(c,
                                      c.viewPointFromImage({160 + 60 * std::cos(a), 150 + 45 * std::sin(a)}));
        }
        f.clock.advance(0.1);
        Access::startLaserStroke(c, c.viewPointFromImage({300, 90}));
        for (int i = 1; i <= 20; ++i) {
            f.clock.advance(0.012);
            Access::appendLaserSample(c, c.viewPointFromImage({290 + i * 8.0, 90 + 40 * std::sin(i * 0.3)}));
        }
    });

    QTest::newRow("marquees") << Setup([](LiveCanvasFixture& f) {
        LiveAnnotationCanvasView& c = *f.canvas;
        const AnnotationElement covered =
            liveStroke({{70, 120}, {160, 200}, {230, 130}}, RGBAColor::Palette::red, 8);
        const AnnotationElement kept = liveRectangle(QRectF(300, 90, 120, 80));
        f.add(covered);
        f.add(kept);
        // The eraser's band covers the stroke: it shows at half its opacity.
        Access::eraseMarquee(c) = QRectF(50, 100, 200, 120);
        Access::erasePending(c) = {covered.id};
        Access::setMarqueeRect(c, QRectF(280, 230, 200, 110));
    });

    QTest::newRow("selection-dots") << Setup([](LiveCanvasFixture& f) {
        LiveAnnotationCanvasView& c = *f.canvas;
        const AnnotationElement arrow =
            liveElement(AnnotationKind::arrow(), Geometry::segment({60, 320}, {240, 250}),
                        c.currentStyle(LiveAnnotationTool::arrow));
        const AnnotationElement stroke = liveStroke({{60, 80}, {110, 160}, {170, 90}, {230, 170}});
        const AnnotationElement box = liveRectangle(QRectF(300, 60, 140, 100));
        const AnnotationElement label = text(QStringLiteral("Look here"), {300, 240});
        for (const AnnotationElement& e : {arrow, stroke, box, label})
            f.add(e);
        // Several selected: rectangle frame, stroke ends, arrow ends, text frame; no handles.
        Access::setSelectedID(c, arrow.id);
        Access::setCoSelectedIDs(c, {stroke.id, box.id, label.id});
    });

    QTest::newRow("single-selection") << Setup([](LiveCanvasFixture& f) {
        LiveAnnotationCanvasView& c = *f.canvas;
        const AnnotationElement box = liveRectangle(QRectF(120, 100, 220, 150));
        f.add(box);
        f.add(text(QStringLiteral("Hi there"), {90, 300}));
        // Alone: box handles, no corner-radius grip.
        Access::setSelectedID(c, box.id);
    });

    QTest::newRow("fading") << Setup([](LiveCanvasFixture& f) {
        LiveAnnotationCanvasView& c = *f.canvas;
        c.setElementLifetime(3);
        // Five strokes drawn 0.15 s apart: at the end, from the oldest, 0.05, 0.2, 0.35, 0.5 and
        // 0.65 s of life are left, so the first four are fading and the last is whole.
        for (int i = 0; i < 5; ++i) {
            AnnotationElement stroke =
                liveStroke({{60.0 + i * 80, 320}, {100.0 + i * 80, 80}}, RGBAColor::Palette::red, 14);
            f.add(stroke);
            Access::stampBirthday(c, stroke.id);
            f.clock.advance(0.15);
        }
        f.clock.advance(2.95 - 5 * 0.15);
    });
}

void TestLiveCanvasGallery::states() {
    QFETCH(Setup, setup);
    const QSize size(500, 380);
    const QImage background = desktop(size);
    LiveCanvasFixture plain(size);
    const QImage plainImage = plain.fullRender();

    LiveCanvasFixture f(size);
    setup(f);
    const QImage canvas = f.fullRender();
    QVERIFY(canvas != plainImage);
    const QString file =
        folder_.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(over(background, canvas).save(file));
}

QTEST_MAIN(TestLiveCanvasGallery)
#include "tst_live_canvas_gallery.moc"
