// Renders the live canvas in the middle of its pointer gestures, each driven by real mouse
// events (a stroke, a straightened stroke, an arrow bending, a badge pulling its leader, a
// marquee, a move, a handle drag, the eraser's band), with the pointer drawn where it is
// when it is one of the canvas's own (brush, badge), over a desktop-like picture, to PNG files
// under the build folder (live-gestures-gallery/ beside this test) for a person to look at.
#include "LiveCanvasTestSupport.h"

#include "editor/canvas/CanvasCursorChoice.h"

#include <QDir>
#include <QLinearGradient>
#include <QTest>
#include <cmath>
#include <numbers>

namespace {

using Tool = LiveAnnotationTool;

// Runs a gesture up to the moment shown and says where the pointer is then.
using Gesture = std::function<QPointF(LiveCanvasFixture&, LivePointer&)>;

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

void addScenery(LiveCanvasFixture& f) {
    f.add(liveStroke({{60, 320}, {120, 300}, {180, 330}}, RGBAColor::Palette::green, 6));
    f.add(liveRectangle(QRectF(300, 250, 140, 90)));
}

} // namespace

Q_DECLARE_METATYPE(Gesture)

class TestLiveCanvasGesturesGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void gestures_data();
    void gestures();

private:
    QDir folder_;
};

void TestLiveCanvasGesturesGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("live-gestures-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("live-gestures-gallery")));
}

void TestLiveCanvasGesturesGallery::gestures_data() {
    QTest::addColumn<Gesture>("gesture");

    QTest::newRow("pen-stroke") << Gesture([](LiveCanvasFixture&, LivePointer& pointer) {
        pointer.press({80, 120});
        QPointF at;
        for (int i = 1; i <= 40; ++i) {
            at = QPointF(80 + i * 7.0, 120 + 40 * std::sin(i * 0.25));
            pointer.drag(at);
        }
        // Released, the pointer shows the pen's brush.
        pointer.release(at);
        pointer.hover(at + QPointF(20, 30));
        return at + QPointF(20, 30);
    });

    QTest::newRow("pen-straightened-by-shift") << Gesture([](LiveCanvasFixture&, LivePointer& pointer) {
        pointer.press({80, 200});
        pointer.drag({140, 160});
        pointer.drag({200, 210});
        // 31 degrees up from the press: snapped onto 30.
        const QPointF at(80 + 250 * std::cos(31 * std::numbers::pi / 180),
                         200 - 250 * std::sin(31 * std::numbers::pi / 180));
        pointer.drag(at, Qt::ShiftModifier);
        return at;
    });

    QTest::newRow("arrow-bending") << Gesture([](LiveCanvasFixture& f, LivePointer& pointer) {
        f.canvas->setTool(Tool::arrow);
        pointer.press({70, 220});
        QPointF at;
        for (int i = 1; i <= 30; ++i) {
            const double t = i / 30.0;
            at = QPointF(70 + 330 * t, 220 - 130 * std::sin(t * std::numbers::pi) - 40 * t);
            pointer.drag(at);
            f.clock.advance(1.0 / 60);
        }
        f.clock.advance(0.5);
        return at;
    });

    QTest::newRow("badge-leader") << Gesture([](LiveCanvasFixture& f, LivePointer& pointer) {
        f.canvas->setTool(Tool::step);
        pointer.click({90, 100});
        pointer.press({200, 110});
        pointer.drag({260, 180});
        pointer.drag({330, 200});
        pointer.release({330, 200});
        // The pointer waits for the third badge.
        pointer.hover({420, 120});
        return QPointF(420, 120);
    });

    QTest::newRow("marquee") << Gesture([](LiveCanvasFixture& f, LivePointer& pointer) {
        pointer.stroke({{80, 90}, {150, 140}, {220, 100}});
        f.canvas->setTool(Tool::ellipse);
        pointer.stroke({{250, 90}, {360, 180}});
        pointer.press({60, 70}, Qt::ControlModifier);
        pointer.drag({300, 170}, Qt::ControlModifier);
        return QPointF(300, 170);
    });

    QTest::newRow("moving-selection") << Gesture([](LiveCanvasFixture& f, LivePointer& pointer) {
        f.canvas->setTool(Tool::rectangle);
        pointer.stroke({{80, 90}, {200, 170}});
        pointer.click({140, 90}); // selects it
        pointer.press({80, 110});
        pointer.drag({150, 160});
        return QPointF(150, 160);
    });

    QTest::newRow("handle-drag") << Gesture([](LiveCanvasFixture& f, LivePointer& pointer) {
        f.canvas->setTool(Tool::rectangle);
        pointer.stroke({{80, 90}, {200, 170}});
        pointer.click({80, 120}); // selects it
        pointer.press({200, 170});
        pointer.drag({260, 210});
        return QPointF(260, 210);
    });

    QTest::newRow("eraser-band") << Gesture([](LiveCanvasFixture& f, LivePointer& pointer) {
        f.canvas->setTool(Tool::eraser);
        pointer.press({40, 280});
        pointer.drag({230, 350});
        return QPointF(230, 350);
    });
}

void TestLiveCanvasGesturesGallery::gestures() {
    QFETCH(Gesture, gesture);
    const QSize size(500, 380);
    // One manual clock at a time: each drives Qt's animations while it lives.
    const QImage plainImage = [&] {
        LiveCanvasFixture plain(size);
        addScenery(plain);
        return plain.fullRender();
    }();

    LiveCanvasFixture f(size);
    addScenery(f);
    f.canvas->setDrawingEnabled(true);
    LivePointer pointer(*f.canvas);
    const QPointF at = gesture(f, pointer);
    const QImage canvas = f.fullRender();
    QVERIFY(canvas != plainImage);

    QImage image = desktop(size);
    QPainter painter(&image);
    painter.drawImage(0, 0, canvas);
    // The canvas's own pointers are pictures; the desktop's arrow, hand and crosshair are not
    // drawn here.
    const QCursor cursor = f.canvas->cursor();
    if (cursor.shape() == Qt::BitmapCursor && !cursor.pixmap().isNull())
        painter.drawPixmap(at - cursor.hotSpot(), cursor.pixmap());
    painter.end();
    const QString file =
        folder_.filePath(QStringLiteral("%1.png").arg(QString::fromLatin1(QTest::currentDataTag())));
    QVERIFY(image.save(file));
}

QTEST_MAIN(TestLiveCanvasGesturesGallery)
#include "tst_live_canvas_gestures_gallery.moc"
