// The camera bubble as a person sees it: the four shapes with a picture, the placeholder
// before the first picture, the paused look, the borders, a removed background, the shape
// cut out without a compositing manager, and the bubble's menu with its size and zoom
// submenus: camera-bubble-gallery.png beside this test program.
#include "CameraBubbleTestSupport.h"

#include "shared/localization/Localization.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTest>

namespace {

QImage rendered(QWidget& view, const QColor& backdrop) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(backdrop);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage shot(QMenu& menu) {
    menu.ensurePolished();
    menu.adjustSize();
    return menu.grab().toImage();
}

QMenu* submenuTitled(QMenu& menu, const QString& title) {
    for (QAction* entry : menu.actions())
        if (entry->menu() && entry->text().startsWith(title))
            return entry->menu();
    return nullptr;
}

QImage sheetOf(const QList<QList<QImage>>& rows) {
    int width = 0;
    int height = 16;
    for (const QList<QImage>& images : rows) {
        int rowWidth = 16;
        int rowHeight = 0;
        for (const QImage& image : images) {
            rowWidth += image.width() + 16;
            rowHeight = std::max(rowHeight, image.height());
        }
        width = std::max(width, rowWidth);
        height += rowHeight + 16;
    }
    QImage sheet(width, height, QImage::Format_RGB32);
    sheet.fill(QColor(128, 128, 128));
    QPainter painter(&sheet);
    int y = 16;
    for (const QList<QImage>& images : rows) {
        int x = 16;
        int rowHeight = 0;
        for (const QImage& image : images) {
            painter.drawImage(QPoint(x, y), image);
            x += image.width() + 16;
            rowHeight = std::max(rowHeight, image.height());
        }
        y += rowHeight + 16;
    }
    return sheet;
}

} // namespace

class TestCameraBubbleGallery : public QObject {
    Q_OBJECT
private slots:
    void gallery() {
        const QColor desk(70, 110, 160);
        FakeScreens screens;
        QList<QList<QImage>> rows(3);

        for (const RecordingCameraShape shape : allCases<RecordingCameraShape>()) {
            RecordingCameraOptions options;
            options.shape = shape;
            const QSizeF content(160, std::round(160 * RecordingCameraShapes::aspectRatio(shape)));
            RecordingCameraBubbleView view(options, screens, nullptr);
            view.resize(RecordingCameraLayout::boxSize(content).toSize());
            view.setContentImage(cameraPicture((content * 2).toSize()));
            view.setPlaceholderVisible(false);
            const QImage image = rendered(view, desk);
            // The picture fills the content up to the border.
            QVERIFY(image.pixelColor(view.width() / 2, view.height() / 2) != desk);
            rows[0] << image;
        }

        RecordingCameraOptions options;
        {
            RecordingCameraBubbleView placeholder(options, screens, nullptr);
            placeholder.resize(180, 180);
            rows[1] << rendered(placeholder, desk);
            // The same, paused: dimmed with the pause sign.
            placeholder.setPlaceholderVisible(false);
            placeholder.setContentImage(cameraPicture(QSize(320, 320)));
            placeholder.setPauseVisible(true);
            placeholder.setContentOpacity(0.55);
            rows[1] << rendered(placeholder, desk);
        }
        for (const RecordingCameraBorder border :
             {RecordingCameraBorder::accent, RecordingCameraBorder::none}) {
            RecordingCameraOptions bordered;
            bordered.shape = RecordingCameraShape::square;
            bordered.border = border;
            bordered.shadow = border == RecordingCameraBorder::accent;
            RecordingCameraBubbleView view(bordered, screens, nullptr);
            view.resize(180, 180);
            view.setPlaceholderVisible(false);
            view.setContentImage(cameraPicture(QSize(320, 320)));
            rows[1] << rendered(view, desk);
        }
        {
            RecordingCameraOptions removed;
            removed.background = RecordingCameraBackground::remove;
            RecordingCameraBubbleView view(removed, screens, nullptr);
            view.resize(180, 180);
            view.setPlaceholderVisible(false);
            QImage cutOut = cameraPicture(QSize(320, 320));
            // A mask's work: the backdrop gone, the figure kept.
            for (int y = 0; y < cutOut.height(); ++y)
                for (int x = 0; x < cutOut.width(); ++x)
                    if (cutOut.pixelColor(x, y).red() > 90)
                        cutOut.setPixelColor(x, y, Qt::transparent);
            view.setContentImage(cutOut);
            const QImage image = rendered(view, desk);
            QCOMPARE(image.pixelColor(20, 90), desk);
            rows[1] << image;
        }
        {
            // Without a compositing manager: the window is cut to the circle.
            FakePanelWindows windows;
            FakeScreens display{{FakeScreens::display(QRectF(0, 0, 1920, 1080))}};
            RecordingCameraBubblePanel panel(QRectF(100, 100, 180, 180), options, windows, display, nullptr);
            panel.bubble().setPlaceholderVisible(false);
            panel.bubble().setContentImage(cameraPicture(QSize(320, 320)));
            panel.show();
            QTRY_VERIFY(panel.paintedShape() && !panel.paintedShape()->isEmpty());
            const QRegion shape = *panel.paintedShape();
            QVERIFY(shape.contains(QPoint(90, 90)));
            QVERIFY(!shape.contains(QPoint(14, 14)));
            QVERIFY(!shape.contains(QPoint(3, 90)));
            QImage cut(panel.size(), QImage::Format_ARGB32_Premultiplied);
            cut.fill(desk);
            QPainter painter(&cut);
            painter.setClipRegion(shape);
            painter.drawImage(0, 0, rendered(panel.bubble(), Qt::black));
            painter.end();
            rows[1] << cut;
        }

        BubbleFixture f;
        f.host.cameras = {{QStringLiteral("cam-a"), QStringLiteral("Integrated Camera")},
                          {QStringLiteral("cam-b"), QStringLiteral("Desk Camera")}};
        f.host.options.zoom = 1.5;
        f.host.options.size = 180;
        f.host.show();
        std::unique_ptr<QMenu> menu = f.adjustments.menu(RecordingCameraMenu::nodes(
            f.host.options, RecordingCameraCapabilities(f.host.cameras, 200, false)));
        rows[2] << shot(*menu);
        QMenu* size = submenuTitled(*menu, L(QStringLiteral("record.camera.size")));
        QMenu* zoom = submenuTitled(*menu, L(QStringLiteral("record.camera.zoom")));
        QMenu* camera = submenuTitled(*menu, L(QStringLiteral("record.camera.device")));
        QVERIFY(size && zoom && camera);
        rows[2] << shot(*size) << shot(*zoom) << shot(*camera);

        const QImage sheet = sheetOf(rows);
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath("camera-bubble-gallery.png");
        QVERIFY(sheet.save(path));
        qInfo("camera bubble gallery: %s", qPrintable(path));
    }
};

QTEST_MAIN(TestCameraBubbleGallery)
#include "tst_camera_bubble_gallery.moc"
