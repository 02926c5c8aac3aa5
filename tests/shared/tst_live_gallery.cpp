// Renders a live surface (a desktop stand-in, the board, the spotlight and some ink, from
// the bottom) for each board and with the spotlight, to PNG files under the build folder
// (live-gallery/ beside this test), for a person to look at; each picture is also checked
// where the board and the veil must show and where the ink must stay undimmed.
#include "shared/ui/LiveBackdropView.h"
#include "shared/ui/LiveSpotlightView.h"
#include "shared/ui/SymbolIcons.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTest>
#include <cmath>

Q_DECLARE_METATYPE(LiveAnnotationBackdrop)

namespace {

constexpr QSize surfaceSize(800, 500);

// Some windows on a desktop.
class Desktop : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, width(), height());
        gradient.setColorAt(0, QColor(70, 110, 160));
        gradient.setColorAt(1, QColor(220, 200, 170));
        painter.fillRect(rect(), gradient);
        painter.fillRect(QRect(60, 60, 420, 300), QColor(245, 245, 245));
        painter.fillRect(QRect(60, 60, 420, 30), QColor(200, 200, 205));
        for (int line = 0; line < 8; ++line)
            painter.fillRect(QRect(90, 120 + line * 28, 300 - line * 20, 10), QColor(120, 120, 130));
    }
};

// A red underline and circle, as a presenter draws them.
class Ink : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(255, 59, 48), 6, Qt::SolidLine, Qt::RoundCap));
        QPainterPath path(QPointF(90, 300));
        path.cubicTo(QPointF(200, 320), QPointF(300, 290), QPointF(400, 305));
        painter.drawPath(path);
        painter.drawEllipse(QPointF(620, 250), 70, 50);
    }
};

// Channel values after blending, within rounding.
bool near(int got, double expected) {
    return std::abs(got - expected) <= 2;
}

} // namespace

class TestLiveGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void surfaces_data();
    void surfaces();
    void boardSymbols();

private:
    QDir folder_;
};

void TestLiveGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("live-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("live-gallery")));
}

void TestLiveGallery::surfaces_data() {
    QTest::addColumn<LiveAnnotationBackdrop>("board");
    QTest::addColumn<bool>("spotlight");
    using B = LiveAnnotationBackdrop;
    QTest::newRow("board-none") << B::none << false;
    QTest::newRow("board-dim") << B::dim << false;
    QTest::newRow("board-whiteboard") << B::whiteboard << false;
    QTest::newRow("board-blackboard") << B::blackboard << false;
    QTest::newRow("spotlight") << B::none << true;
    QTest::newRow("spotlight-whiteboard") << B::whiteboard << true;
}

void TestLiveGallery::surfaces() {
    QFETCH(LiveAnnotationBackdrop, board);
    QFETCH(bool, spotlight);
    QWidget surface;
    surface.resize(surfaceSize);
    auto* desktop = new Desktop;
    auto* backdrop = new LiveBackdropView;
    auto* veil = new LiveSpotlightView;
    auto* ink = new Ink;
    for (QWidget* view : {static_cast<QWidget*>(desktop), static_cast<QWidget*>(backdrop),
                          static_cast<QWidget*>(veil), static_cast<QWidget*>(ink)}) {
        view->setParent(&surface);
        view->setGeometry(surface.rect());
    }
    backdrop->apply(board);
    veil->setRadius(110);
    veil->setOn(spotlight);
    veil->update(QPointF(250, 200), true);

    QImage image(surfaceSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    surface.render(&image);
    QVERIFY(image.save(folder_.filePath(QString::fromLatin1(QTest::currentDataTag()) + ".png")));

    QImage plain(surfaceSize, QImage::Format_ARGB32_Premultiplied);
    desktop->render(&plain);
    // Far from the ink and the hole: the board (and veil) decide.
    const QPoint corner(760, 470);
    const QColor desk = plain.pixelColor(corner);
    const QColor got = image.pixelColor(corner);
    const double veilFactor = spotlight ? 0.45 : 1.0;
    switch (board) {
    case LiveAnnotationBackdrop::none:
        QVERIFY(near(got.red(), desk.red() * veilFactor));
        break;
    case LiveAnnotationBackdrop::dim:
        QVERIFY(near(got.red(), desk.red() * 0.55));
        break;
    case LiveAnnotationBackdrop::whiteboard:
        QVERIFY(near(got.red(), 247 * veilFactor));
        break;
    case LiveAnnotationBackdrop::blackboard:
        QVERIFY(near(got.red(), 28));
        break;
    }
    // The ink is above the veil and the board: never dimmed.
    QCOMPARE(image.pixelColor(620, 200), QColor(255, 59, 48));
    // Inside the hole the board shows undimmed.
    if (spotlight && board == LiveAnnotationBackdrop::none)
        QCOMPARE(image.pixelColor(250, 200), plain.pixelColor(250, 200));
}

void TestLiveGallery::boardSymbols() {
    // The boards' symbols side by side, as a menu or toolbar shows them.
    QImage strip(4 * 72, 72, QImage::Format_ARGB32_Premultiplied);
    strip.fill(QColor(236, 236, 236));
    QPainter painter(&strip);
    int x = 0;
    for (LiveAnnotationBackdrop board : allCases<LiveAnnotationBackdrop>()) {
        const QString symbol = LiveAnnotationBackdrops::symbol(board);
        QVERIFY2(SymbolIcons::isKnown(symbol), qPrintable(symbol));
        SymbolIcons::paint(painter, QRectF(x, 0, 72, 72), symbol, 48, QColor(40, 40, 40));
        x += 72;
    }
    painter.end();
    QVERIFY(strip.save(folder_.filePath(QStringLiteral("board-symbols.png"))));
}

QTEST_MAIN(TestLiveGallery)
#include "tst_live_gallery.moc"
