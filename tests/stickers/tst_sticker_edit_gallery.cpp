// Renders a picture sticker edited in place (its crop handles with a rounded crop and a
// hovered handle, and the edit toolbar panel under it) over a desktop, to PNG files under
// the build folder (sticker-edit-gallery/ beside this test), dark and light, with and
// without a compositing manager, for a person to look at. Each picture is also checked: the
// picture is dimmed outside the crop and clear inside, and the toolbar's backdrop is dark.
#include "editor/ToolbarTestSupport.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "stickers/panel/StickerPanel.h"
#include "stickers/window/AnnotationEditToolbarPanel.h"
#include "stickers/window/StickerImageCropOverlay.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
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

void paintDesktop(QPainter& painter, const QRect& rect, bool dark) {
    QLinearGradient gradient(rect.topLeft(), rect.bottomRight());
    gradient.setColorAt(0, dark ? QColor(0x1E, 0x22, 0x30) : QColor(0xD8, 0xE4, 0xF2));
    gradient.setColorAt(1, dark ? QColor(0x3A, 0x2C, 0x44) : QColor(0xF4, 0xE8, 0xD8));
    painter.fillRect(rect, gradient);
}

// A bright picture-like sticker: sky, hills and a sun.
void paintPicture(QPainter& painter, const QRectF& rect) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipRect(rect);
    QLinearGradient sky(rect.topLeft(), rect.bottomLeft());
    sky.setColorAt(0, QColor(0x6F, 0xB7, 0xF2));
    sky.setColorAt(1, QColor(0xE8, 0xF4, 0xFF));
    painter.fillRect(rect, sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xC8, 0x3A));
    painter.drawEllipse(QPointF(rect.left() + rect.width() * 0.72, rect.top() + rect.height() * 0.3), 34, 34);
    painter.setBrush(QColor(0x4C, 0xA6, 0x5A));
    painter.drawEllipse(QRectF(rect.left() - 60, rect.top() + rect.height() * 0.6, rect.width() * 0.8, 260));
    painter.setBrush(QColor(0x2F, 0x7D, 0x46));
    painter.drawEllipse(
        QRectF(rect.left() + rect.width() * 0.4, rect.top() + rect.height() * 0.68, rect.width(), 240));
    painter.restore();
}

} // namespace

class TestStickerEditGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("sticker-edit-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("sticker-edit-gallery")));
    }

    void editedSticker_data() {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("compositing");
        for (bool dark : {true, false})
            for (bool compositing : {true, false})
                QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(dark ? "dark" : "light",
                                                                     compositing ? "compositing" : "opaque")))
                    << dark << compositing;
    }
    void editedSticker() {
        QFETCH(bool, dark);
        QFETCH(bool, compositing);
        QApplication::setPalette(themePalette(dark));
        ToolbarFixture f;
        auto& editor = f.make();
        editor.setTool(AnnotationTool::arrow);
        FakeScreens screens{QList<ScreenDescription>{FakeScreens::display(QRectF(0, 0, 1440, 900))}};
        FakePanelWindows windows;
        windows.compositing = compositing;
        const QRectF stickerFrame(150, 260, 480, 320);
        StickerPanel sticker(windows, screens, stickerFrame);
        sticker.showInFront();

        StickerImageCropOverlay crop(windows, screens);
        crop.show(sticker);
        crop.update(QRectF(0, 0, 480, 320), QRectF(60, 40, 340, 220));
        crop.drawingView().setCornerRadius(24);
        crop.setHoverHandle(RectHandle::bottomRight);
        AnnotationEditToolbarPanel toolbar(
            editor, true, [](AnnotationAction) {}, [] {}, windows, screens, *f.clock,
            AnnotationToolbar::Services{&f.translation, &f.clipboard, nullptr});
        toolbar.show(sticker);
        f.clock->advance(0.5);
        QVERIFY(QTest::qWaitForWindowExposed(&crop.panel()));
        crop.drawingView().repaint();

        // The picture shows y-up points 40...760 across and 100...640 up.
        const QRectF area(40, 100, 720, 540);
        auto toImage = [&](const QRectF& r) {
            return QRectF(r.x() - area.x(), area.bottom() - r.bottom(), r.width(), r.height());
        };
        QImage picture(area.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&picture);
        paintDesktop(painter, picture.rect(), dark);
        const QRectF stickerInImage = toImage(sticker.frame());
        paintPicture(painter, stickerInImage);
        const QPoint cropAt = toImage(crop.frame()).topLeft().toPoint();
        if (compositing) {
            crop.drawingView().render(&painter, cropAt, QRegion(), QWidget::DrawChildren);
        } else {
            // Opaque: the panel shows its backdrop, cut to its shape.
            const PanelWindowState* state = windows.state(crop.panel());
            QVERIFY(state && state->visibleShape);
            painter.save();
            painter.setClipRegion(state->visibleShape->translated(cropAt));
            crop.panel().render(&painter, cropAt, QRegion(),
                                QWidget::DrawWindowBackground | QWidget::DrawChildren);
            painter.restore();
        }
        const QPoint toolbarAt = toImage(toolbar.frame()).topLeft().toPoint();
        QCOMPARE(toolbar.panel().size(), toolbar.frame().size().toSize());
        // Opaque, the panel is cut to its rounded shape.
        painter.save();
        if (const PanelWindowState* state = windows.state(toolbar.panel()); state && state->visibleShape)
            painter.setClipRegion(state->visibleShape->translated(toolbarAt));
        toolbar.panel().render(&painter, toolbarAt, QRegion(), QWidget::DrawChildren);
        painter.restore();
        painter.end();

        const QString path = folder_.filePath(
            QStringLiteral("%1-%2.png").arg(dark ? "dark" : "light", compositing ? "compositing" : "opaque"));
        QVERIFY(picture.save(path));
        // Outside the crop (20 points in from the sticker's left edge, at mid-height) the
        // picture is darker than inside it.
        const QPointF outside = stickerInImage.topLeft() + QPointF(20, 160);
        const QPointF inside = stickerInImage.topLeft() + QPointF(230, 150);
        QVERIFY2(picture.pixelColor(outside.toPoint()).lightness() < 115, qPrintable(path));
        QVERIFY2(picture.pixelColor(inside.toPoint()).lightness() > 150, qPrintable(path));
        // The toolbar's backdrop, just inside its left end, is dark.
        const QRectF bar = toImage(toolbar.frame());
        QVERIFY2(picture.pixelColor(QPointF(bar.left() + 3, bar.center().y()).toPoint()).lightness() < 80,
                 qPrintable(path));
    }

private:
    QDir folder_;
};

QTEST_MAIN(TestStickerEditGallery)
#include "tst_sticker_edit_gallery.moc"
