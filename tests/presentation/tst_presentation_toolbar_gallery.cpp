// Renders the presentation toolbar as a row and as a column, clicking through and drawing,
// and its three menus (right click, effects, snapshot), to PNG files under the build folder
// (presentation-toolbar-gallery/ beside this test), for a person to look at. Each picture is
// also checked: the bar's size, and the accent plate of the mode button only while drawing.
#include "PresentationTestSupport.h"
#include "presentation/PresentationToolbar.h"
#include "shared/ui/UiStyle.h"

#include <QApplication>
#include <QDir>
#include <QMenu>
#include <QTimer>

namespace {

// The share of the pixels of `image` within `rect` close to `colour`.
double shareNear(const QImage& image, const QRect& rect, const QColor& colour) {
    int near = 0;
    int all = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            ++all;
            near += qAbs(pixel.red() - colour.red()) + qAbs(pixel.green() - colour.green()) +
                        qAbs(pixel.blue() - colour.blue()) <
                    40;
        }
    return all ? double(near) / all : 0;
}

} // namespace

class TestPresentationToolbarGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("presentation-toolbar-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("presentation-toolbar-gallery")));
    }

    void bars_data() {
        QTest::addColumn<bool>("column");
        QTest::addColumn<bool>("drawing");
        QTest::newRow("row-passthrough") << false << false;
        QTest::newRow("row-drawing") << false << true;
        QTest::newRow("column-passthrough") << true << false;
        QTest::newRow("column-drawing") << true << true;
    }

    void bars() {
        QFETCH(bool, column);
        QFETCH(bool, drawing);
        ControllerFixture f;
        if (column)
            Prefs::setToolbarDock(Prefs::ToolbarDockPlace{PresentationToolbarDock::left, 0.5}, f.defaults);
        f.controller.setExitHotkeyName(QStringLiteral("Ctrl+Alt+P"));
        f.controller.start(drawing);
        f.addInk(primaryID);
        f.controller.undo();
        f.controller.redo();
        QWidget* plate = f.controller.toolbar()->container();
        const QImage image = plate->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(image.save(folder_.filePath(QString(QTest::currentDataTag()) + ".png")));
        if (column)
            QCOMPARE(image.width(), 49 * int(image.devicePixelRatio()));
        else
            QCOMPARE(image.height(), 44 * int(image.devicePixelRatio()));

        QWidget* mode = f.controller.toolbar()->bar()->findChild<QWidget*>("mode");
        const QRect modeRect(mode->mapTo(plate, QPoint(2, 2)), mode->size() - QSize(4, 4));
        const double accent = shareNear(image, modeRect, UiStyle::accentColor(mode));
        QVERIFY2(drawing ? accent > 0.4 : accent < 0.05, qPrintable(QString::number(accent)));
    }

    void menus_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("toolbar-menu") << 0;
        QTest::newRow("effects-menu") << 1;
        QTest::newRow("snapshot-menu") << 2;
    }

    void menus() {
        QFETCH(int, which);
        ControllerFixture f;
        f.controller.start(true);
        QImage shot;
        int rows = 0;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu)
                return;
            shot = menu->grab().toImage();
            rows = int(menu->actions().size());
            menu->close();
        });
        PresentationToolbar* toolbar = f.controller.toolbar();
        if (which == 0)
            QTest::mousePress(toolbar->container(), Qt::RightButton, {}, QPoint(3, 3));
        else if (which == 1)
            f.controller.presentEffectsMenu(toolbar->frame());
        else
            f.controller.presentSnapshotMenu(toolbar->frame());
        // The snapshot menu does not wait for its choice: the grab comes from the event loop.
        QTRY_VERIFY(!shot.isNull());
        QVERIFY(rows >= 2);
        QVERIFY(shot.save(folder_.filePath(QString(QTest::currentDataTag()) + ".png")));
    }

private:
    QDir folder_;
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestPresentationToolbarGallery test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_presentation_toolbar_gallery.moc"
