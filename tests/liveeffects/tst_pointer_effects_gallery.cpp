// Pictures of what a recording shows of its effects and its drawing toolbar, over a mock
// desktop, written to recording-effects-gallery/ beside this test for a person to look at;
// each picture is also checked where it must show something.
#include "editor/live/LiveAnnotationToolbarModel.h"
#include "liveeffects/LiveAnnotationToolbar.h"
#include "liveeffects/PointerEffectsView.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/ManualScheduler.h"
#include "screen/CaptureChromeRegistry.h"
#include "support/TestFonts.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

const QSize surfaceSize(480, 300);

// A window of another program behind the effects.
void paintDesktop(QImage& image) {
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, QColor(70, 110, 160));
    sky.setColorAt(1, QColor(30, 50, 80));
    painter.fillRect(image.rect(), sky);
    painter.fillRect(QRect(40, 30, 400, 220), QColor(245, 245, 245));
    painter.setPen(QColor(60, 60, 60));
    painter.setFont(TestFonts::named(TestFonts::sans()));
    for (int line = 0; line < 8; ++line)
        painter.drawText(QPoint(60, 60 + line * 22),
                         QStringLiteral("The quick brown fox jumps over the lazy dog"));
}

} // namespace

class TestPointerEffectsGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        folder_ = QDir(QCoreApplication::applicationDirPath());
        QVERIFY(folder_.mkpath(QStringLiteral("recording-effects-gallery")));
        QVERIFY(folder_.cd(QStringLiteral("recording-effects-gallery")));
    }

    // The halo, a ring half way through, and the key pill, over the desktop.
    void effects_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("halo") << "halo";
        QTest::newRow("ring") << "ring";
        QTest::newRow("pill") << "pill";
        QTest::newRow("pill-run") << "pill-run";
    }
    void effects() {
        QFETCH(QString, what);
        ManualScheduler clock;
        PointerEffectsView view(clock);
        view.resize(surfaceSize);
        const QPointF at(200, 120);
        QRect mustChange;
        if (what == u"halo") {
            view.updateSpotlight(at, true);
            mustChange = QRect(195, 115, 10, 10);
        } else if (what == u"ring") {
            view.ripple(at);
            clock.advance(0.12);
            const double r = PointerEffectsView::ringRadius * PointerEffectsView::ringState(0.12).first;
            mustChange = QRectF(at.x() + r - 2, at.y() - 2, 4, 4).toAlignedRect();
        } else if (what == u"pill") {
            view.showKeyCombo(QStringLiteral("Ctrl+Shift+S"), false);
            mustChange = view.pillRect().toAlignedRect().adjusted(4, 4, -4, -4);
        } else {
            for (const QString& letter : {"H", "E", "L", "L", "O"})
                view.showKeyCombo(letter, true);
            mustChange = view.pillRect().toAlignedRect().adjusted(4, 4, -4, -4);
        }
        QImage before(surfaceSize, QImage::Format_ARGB32_Premultiplied);
        paintDesktop(before);
        QImage image = before;
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        QVERIFY(image.save(folder_.filePath(what + QStringLiteral(".png"))));
        int changed = 0;
        for (int y = mustChange.top(); y <= mustChange.bottom(); ++y)
            for (int x = mustChange.left(); x <= mustChange.right(); ++x)
                changed += image.pixel(x, y) != before.pixel(x, y);
        QVERIFY2(changed > 0, qPrintable(what));
    }

    // The drawing toolbar with the pen and red chosen, and with the eraser, yellow and a board.
    void toolbar_data() {
        QTest::addColumn<LiveAnnotationTool>("tool");
        QTest::addColumn<int>("color");
        QTest::addColumn<LiveAnnotationBackdrop>("board");
        QTest::newRow("toolbar") << LiveAnnotationTool::pen << 0 << LiveAnnotationBackdrop::none;
        QTest::newRow("toolbar-eraser-board")
            << LiveAnnotationTool::eraser << 1 << LiveAnnotationBackdrop::whiteboard;
    }
    void toolbar() {
        QFETCH(LiveAnnotationTool, tool);
        QFETCH(int, color);
        QFETCH(LiveAnnotationBackdrop, board);
        FakePanelWindows windows;
        FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 1280, 800))}};
        LiveAnnotationToolbarModel model;
        model.setTool(tool);
        model.setColor(LiveAnnotationToolbarModel::palette().value(color));
        model.setBackdrop(board);
        CaptureChromeRegistry chrome;
        LiveAnnotationToolbar toolbar(windows, screens, chrome, nullptr);
        toolbar.show(model, QRectF(100, 400, 300, 40), {});
        QWidget* panel = toolbar.panel();
        QVERIFY(panel);
        // Six tools, six colours, undo and board, 6 pt apart, in a row 36 pt high.
        QVERIFY(panel->width() > 13 * 26);
        QCOMPARE(panel->height(), 36);
        QImage image(panel->size() + QSize(40, 40), QImage::Format_ARGB32_Premultiplied);
        paintDesktop(image);
        panel->render(&image, QPoint(20, 20), QRegion(), QWidget::DrawChildren);
        QVERIFY(image.save(folder_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png")));
    }

private:
    QDir folder_;
};

QTEST_MAIN(TestPointerEffectsGallery)
#include "tst_pointer_effects_gallery.moc"
