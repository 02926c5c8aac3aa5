// Every drawn pointer of the annotation canvas on one sheet, at 1x and 2x, over a dark
// and a light background, with its hot spot marked: canvas-cursor-gallery.png beside
// this test program, for a person to look at. The desktop's own cursor theme supplies
// the arrow and crosshair of the composites.
#include "editor/canvas/CanvasCursors.h"
#include "support/TestFonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QPixmap>
#include <QTest>

namespace {

struct Sample {
    QString name;
    std::function<QCursor(qreal)> make;
};

QList<Sample> samples() {
    const RGBAColor red = RGBAColor::Palette::red;
    const auto resize = [](RectHandle handle, double degrees) {
        return [=](qreal r) { return *CanvasCursors::resizeCursor(Handle::rect(handle), degrees, r); };
    };
    return {
        {"resize right", resize(RectHandle::right, 0)},
        {"resize top", resize(RectHandle::top, 0)},
        {"resize topLeft", resize(RectHandle::topLeft, 0)},
        {"resize right @30", resize(RectHandle::right, 30)},
        {"corner", [](qreal r) { return CanvasCursors::cornerRadiusCursor(r); }},
        {"corner @30", [](qreal r) { return CanvasCursors::cornerRadiusCursor(30, r); }},
        {"corner @90", [](qreal r) { return CanvasCursors::cornerRadiusCursor(90, r); }},
        {"leader", [](qreal r) { return CanvasCursors::leaderSpawnCursor(r); }},
        {"marquee", [](qreal r) { return CanvasCursors::marqueeCursor(r); }},
        {"point -", [](qreal r) { return CanvasCursors::pointDeleteCursor(r); }},
        {"point +", [](qreal r) { return CanvasCursors::pointAddCursor(r); }},
        {"rotation 0", [](qreal r) { return CanvasCursors::rotationCursor(0, r); }},
        {"rotation 135", [](qreal r) { return CanvasCursors::rotationCursor(135, r); }},
        {"brush 4 white",
         [](qreal r) { return CanvasCursors::brushCursor(4, RGBAColor::Palette::white, r); }},
        {"brush 20 red", [=](qreal r) { return CanvasCursors::brushCursor(20, red, r); }},
        {"brush 40 navy",
         [](qreal r) {
             return CanvasCursors::brushCursor(40, RGBAColor{0, 0, 0.4, 1}, r);
         }},
        {"badge 1", [=](qreal r) { return CanvasCursors::badgeCursor("1", red, 24, r); }},
        {"badge 12",
         [](qreal r) { return CanvasCursors::badgeCursor("12", RGBAColor::Palette::blue, 40, r); }},
        {"badge B",
         [](qreal r) { return CanvasCursors::badgeCursor("B\nC", RGBAColor::Palette::yellow, 56, r); }},
    };
}

} // namespace

class TestCanvasCursorGallery : public QObject {
    Q_OBJECT

private slots:
    void writesTheSheet() {
        const QList<Sample> all = samples();
        const int cell = 140; // device pixels; the largest pointer is 112 at 2x
        const QList<qreal> ratios = {1, 2};
        const QList<QColor> backgrounds = {QColor(40, 40, 44), QColor(236, 236, 232)};
        QImage sheet(cell * all.size(), 16 + cell * ratios.size() * backgrounds.size(), QImage::Format_RGB32);
        sheet.fill(Qt::gray);
        QPainter painter(&sheet);
        QFont font = TestFonts::named(TestFonts::sans(), painter.font());
        font.setPixelSize(10);
        painter.setFont(font);
        for (int i = 0; i < all.size(); ++i) {
            painter.setPen(Qt::black);
            painter.drawText(QRect(i * cell, 0, cell, 16), Qt::AlignCenter, all[i].name);
            int row = 0;
            for (const QColor& background : backgrounds)
                for (const qreal ratio : ratios) {
                    const QRect box(i * cell, 16 + row++ * cell, cell, cell);
                    painter.fillRect(box.adjusted(1, 1, -1, -1), background);
                    const QCursor cursor = all[i].make(ratio);
                    const QImage image = cursor.pixmap().toImage();
                    QVERIFY2(!image.isNull(), qPrintable(all[i].name));
                    // Every pointer has ink, and its hot spot lies on the image.
                    QVERIFY2(QRectF(QPointF(0, 0), image.deviceIndependentSize()).contains(cursor.hotSpot()),
                             qPrintable(all[i].name));
                    bool ink = false;
                    for (int y = 0; y < image.height() && !ink; ++y)
                        for (int x = 0; x < image.width() && !ink; ++x)
                            ink = qAlpha(image.pixel(x, y)) > 200;
                    QVERIFY2(ink, qPrintable(all[i].name));
                    // Device pixels one to one, so the sheet shows what the screen would.
                    QImage device = image;
                    device.setDevicePixelRatio(1);
                    const QPoint origin = box.center() - QPoint(device.width() / 2, device.height() / 2);
                    painter.drawImage(origin, device);
                    const QPointF hot = origin + QPointF(cursor.hotSpot()) * ratio;
                    painter.setPen(QPen(QColor(0, 220, 255), 1));
                    painter.drawLine(hot + QPointF(-6, 0), hot + QPointF(-3, 0));
                    painter.drawLine(hot + QPointF(3, 0), hot + QPointF(6, 0));
                    painter.drawLine(hot + QPointF(0, -6), hot + QPointF(0, -3));
                    painter.drawLine(hot + QPointF(0, 3), hot + QPointF(0, 6));
                    painter.setPen(background.lightness() < 128 ? Qt::white : Qt::black);
                    painter.drawText(box.adjusted(4, 2, -4, -2), Qt::AlignBottom | Qt::AlignLeft,
                                     QStringLiteral("%1x").arg(ratio));
                }
        }
        painter.end();
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath("canvas-cursor-gallery.png");
        QVERIFY(sheet.save(path));
        qInfo("cursor gallery: %s", qPrintable(path));
    }
};

QTEST_MAIN(TestCanvasCursorGallery)
#include "tst_canvas_cursor_gallery.moc"
