// The live context menus as a person sees them, in a light and a dark palette: the canvas
// menu with everything a host offers, the menu of selected ink, the toolbar menu, the size
// and board submenus, and the colour strip enlarged with a swatch under the pointer:
// live-context-menu-gallery.png beside this test program.
#include "editor/live/LiveColorStripView.h"
#include "editor/live/LiveContextMenuPresenter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <QWidgetAction>

namespace {

using Target = LiveContextMenuContext::Target;

LiveContextMenuEnvironment everything() {
    LiveContextMenuEnvironment environment;
    environment.tools = LiveAnnotationTools::presentationTools();
    environment.backdrop = LiveAnnotationBackdrop::whiteboard;
    environment.offersBackdrop = true;
    environment.effects = {
        {0, QStringLiteral("Cursor Highlight"), true, LiveContextMenuEffectRow::digitKey(0)},
        {1, QStringLiteral("Click Ripple"), false, LiveContextMenuEffectRow::digitKey(1)}};
    environment.magnifier = false;
    environment.offersPassthrough = true;
    environment.offersExit = true;
    environment.offersToolbarReset = true;
    environment.scope = PresentationScope::currentScreen;
    environment.offersSnapshot = true;
    return environment;
}

QPalette darkPalette() {
    QPalette palette(QColor(60, 60, 64), QColor(40, 40, 44));
    palette.setColor(QPalette::WindowText, QColor(235, 235, 240));
    palette.setColor(QPalette::Text, QColor(235, 235, 240));
    palette.setColor(QPalette::ButtonText, QColor(235, 235, 240));
    palette.setColor(QPalette::Base, QColor(40, 40, 44));
    palette.setColor(QPalette::Highlight, QColor(10, 110, 230));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(120, 120, 126));
    return palette;
}

// The menu as drawn, with the entry titled `active` under the pointer.
QImage shot(QMenu& menu, const QString& active = QString()) {
    menu.ensurePolished();
    menu.adjustSize();
    for (QAction* entry : menu.actions())
        if (!active.isEmpty() && entry->text().startsWith(active))
            menu.setActiveAction(entry);
    return menu.grab().toImage();
}

QMenu* submenuTitled(QMenu& menu, const QString& prefix) {
    for (QAction* entry : menu.actions())
        if (entry->menu() && entry->text().startsWith(prefix))
            return entry->menu();
    return nullptr;
}

// Whether the image holds a pixel near the colour.
bool shows(const QImage& image, const QColor& color) {
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - color.red()) < 8 && qAbs(pixel.green() - color.green()) < 8 &&
                qAbs(pixel.blue() - color.blue()) < 8)
                return true;
        }
    return false;
}

} // namespace

class TestLiveContextMenuGallery : public QObject {
    Q_OBJECT
private slots:
    void writesTheSheet() {
        const QPalette light = QApplication::palette();
        QList<QImage> row[2];
        for (int dark = 0; dark < 2; ++dark) {
            QApplication::setPalette(dark ? darkPalette() : light);
            LiveContextMenuPresenter presenter([](const LiveContextMenuAction&) {});

            const LiveContextMenuContext canvas(Target::canvas(), LiveAnnotationTool::arrow,
                                                RGBAColor::Palette::blue, LiveSizePreset::bold, true,
                                                std::nullopt, false, everything());
            std::unique_ptr<QMenu> canvasMenu = presenter.menu(LiveContextMenu::nodes(canvas));
            const QImage canvasShot = shot(*canvasMenu, QStringLiteral("Rectangle"));
            QVERIFY(canvasShot.height() > 400);
            // The strip's swatches show in the menu.
            for (const RGBAColor& color : LiveContextMenu::palette())
                QVERIFY(shows(canvasShot, color.toQColor()));
            row[dark] << canvasShot;
            QMenu* size = submenuTitled(*canvasMenu, QStringLiteral("Size"));
            QMenu* board = submenuTitled(*canvasMenu, QStringLiteral("Backdrop"));
            QVERIFY(size && board);
            row[dark] << shot(*size) << shot(*board);

            const LiveContextMenuContext ink(Target::elements({1, true, true, true}), LiveAnnotationTool::pen,
                                             RGBAColor{0.5, 0.2, 0.8, 1}, std::nullopt, true, std::nullopt,
                                             true, everything());
            std::unique_ptr<QMenu> inkMenu = presenter.menu(LiveContextMenu::nodes(ink));
            row[dark] << shot(*inkMenu, QStringLiteral("Duplicate"));

            const LiveContextMenuContext toolbar(Target::toolbar(), LiveAnnotationTool::pen,
                                                 RGBAColor::Palette::red, std::nullopt, true, std::nullopt,
                                                 true, everything());
            std::unique_ptr<QMenu> toolbarMenu = presenter.menu(LiveContextMenu::nodes(toolbar));
            row[dark] << shot(*toolbarMenu);

            // The strip three times enlarged, green current, the pointer over yellow.
            LiveColorStripView strip(LiveContextMenu::palette(), RGBAColor::Palette::green);
            strip.setAttribute(Qt::WA_StyledBackground);
            strip.setAutoFillBackground(true);
            QMouseEvent move(QEvent::MouseMove, QPointF(40, 13), QPointF(40, 13), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&strip, &move);
            QCOMPARE(strip.hovered(), std::optional(1));
            QImage enlarged(strip.size() * 3, QImage::Format_ARGB32_Premultiplied);
            enlarged.setDevicePixelRatio(3);
            enlarged.fill(strip.palette().color(QPalette::Window));
            strip.render(&enlarged);
            enlarged.setDevicePixelRatio(1);
            row[dark] << enlarged;
        }
        QApplication::setPalette(light);

        int width = 0;
        int height = 0;
        for (const QList<QImage>& images : row) {
            int rowWidth = 16;
            int rowHeight = 0;
            for (const QImage& image : images) {
                rowWidth += image.width() + 16;
                rowHeight = std::max(rowHeight, image.height());
            }
            width = std::max(width, rowWidth);
            height += rowHeight + 16;
        }
        QImage sheet(width, height + 16, QImage::Format_RGB32);
        sheet.fill(QColor(128, 128, 128));
        QPainter painter(&sheet);
        int y = 16;
        for (const QList<QImage>& images : row) {
            int x = 16;
            int rowHeight = 0;
            for (QImage image : images) {
                image.setDevicePixelRatio(1);
                painter.drawImage(QPoint(x, y), image);
                x += image.width() + 16;
                rowHeight = std::max(rowHeight, image.height());
            }
            y += rowHeight + 16;
        }
        painter.end();
        const QString path =
            QDir(QCoreApplication::applicationDirPath()).filePath("live-context-menu-gallery.png");
        QVERIFY(sheet.save(path));
        qInfo("live context menu gallery: %s", qPrintable(path));
    }
};

QTEST_MAIN(TestLiveContextMenuGallery)
#include "tst_live_context_menu_gallery.moc"
