// Pictures of the scroll-capture chrome, to PNG files under the build folder
// (scroll-chrome-gallery/): the bar in each status with and without the mode button, the
// preview empty and filled, and the border plain and paused.
#include "platform/fake/FakeScreens.h"
#include "screen/CaptureChromeRegistry.h"
#include "scroll/ScrollBorderWindow.h"
#include "scroll/ScrollCaptureBarModel.h"
#include "scroll/ScrollCaptureBarPanel.h"
#include "scroll/ScrollCapturePreviewPanel.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

// A tall striped page, as a preview snapshot would show it.
QImage page() {
    QImage image(200, 900, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    for (int y = 0; y < 900; y += 30) {
        painter.fillRect(QRect(12, y + 8, 120 + (y * 7) % 60, 10), QColor(60, 60, 70));
        painter.fillRect(QRect(12, y + 22, 170, 3), QColor(200, 200, 210));
    }
    return image;
}

} // namespace

class TestScrollChromeGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("scroll-chrome-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("scroll-chrome-gallery")));
    }

    void bars() {
        struct Case {
            const char* name;
            std::function<void(ScrollCaptureBarModel&)> set;
        };
        const QList<Case> cases = {
            {"hint", [](ScrollCaptureBarModel&) {}},
            {"auto", [](ScrollCaptureBarModel& m) { m.setAutoMode(true), m.setProgress(0.42); }},
            {"paused", [](ScrollCaptureBarModel& m) { m.setPaused(true); }},
            {"pointer-outside",
             [](ScrollCaptureBarModel& m) { m.setAutoMode(true), m.setAwaitingPointer(true); }},
            {"bottom", [](ScrollCaptureBarModel& m) { m.setReachedBottom(true); }},
            {"sidebar", [](ScrollCaptureBarModel& m) { m.setSidebarDetected(true); }},
            {"toolbar",
             [](ScrollCaptureBarModel& m) { m.setSidebarDetected(true), m.setFixedBarIsToolbar(true); }},
        };
        FakeScreens screens({FakeScreens::display(QRectF(0, 0, 1400, 900))});
        screens.setCompositing(false);
        QList<QImage> rows;
        for (bool offered : {false, true}) {
            for (const Case& c : cases) {
                ScrollCaptureBarModel model;
                model.setCapturedPoints(1234.9);
                model.setAutoAvailable(offered);
                c.set(model);
                ScrollCaptureBarPanel panel(screens, chrome_);
                panel.show(QRectF(200, 300, 600, 400), model, {});
                const QImage picture = panel.window()->grab().toImage();
                QVERIFY(!picture.isNull());
                QVERIFY(picture.save(folder_.filePath(
                    QStringLiteral("bar-%1%2.png").arg(c.name, offered ? "-with-mode" : ""))));
                rows.append(picture);
            }
        }
        int width = 0, height = 0;
        for (const QImage& row : rows)
            width = std::max(width, row.width()), height += row.height() + 6;
        QImage sheet(width + 12, height + 6, QImage::Format_ARGB32_Premultiplied);
        sheet.fill(QColor(120, 140, 160));
        QPainter painter(&sheet);
        int y = 6;
        for (const QImage& row : rows) {
            painter.drawImage(6, y, row);
            y += row.height() + 6;
        }
        painter.end();
        QVERIFY(sheet.save(folder_.filePath(QStringLiteral("bars.png"))));
    }

    void previewAndBorder() {
        FakeScreens screens({FakeScreens::display(QRectF(0, 0, 1400, 900))});
        screens.setCompositing(false);
        ScrollCaptureBarModel model;
        ScrollCapturePreviewPanel preview(screens, chrome_);
        preview.show(QRectF(200, 300, 600, 400), model);
        QVERIFY(
            preview.window()->grab().toImage().save(folder_.filePath(QStringLiteral("preview-empty.png"))));
        model.setPreview(page());
        QVERIFY(
            preview.window()->grab().toImage().save(folder_.filePath(QStringLiteral("preview-filled.png"))));

        for (bool paused : {false, true}) {
            ScrollBorderWindow border(QRectF(200, 300, 200, 120), screens, chrome_);
            border.setPaused(paused);
            // The ring over a grey desktop, as the mask lets it show.
            QImage picture(border.size(), QImage::Format_ARGB32_Premultiplied);
            picture.fill(QColor(128, 128, 128));
            QPainter painter(&picture);
            painter.setClipRegion(border.mask());
            painter.drawImage(0, 0, border.grab().toImage());
            painter.end();
            QVERIFY(picture.save(
                folder_.filePath(QStringLiteral("border-%1.png").arg(paused ? "paused" : "plain"))));
        }
    }

private:
    QDir folder_;
    CaptureChromeRegistry chrome_;
};

QTEST_MAIN(TestScrollChromeGallery)
#include "tst_scroll_chrome_gallery.moc"
