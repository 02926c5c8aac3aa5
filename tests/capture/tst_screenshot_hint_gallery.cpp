// Renders the hint panel in each state and capture mode over a dark and a light desktop
// to PNG files under the build folder (hint-gallery/ beside this test), for a person to
// look at. Each picture is also checked to show the panel over the desktop.
#include "capture/screenshot/ScreenshotHintPanelView.h"
#include "platform/fake/ManualScheduler.h"
#include "support/ScopedBackend.h"
#include "support/TestFonts.h"

#include <QApplication>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

// A stand-in for the frozen display under the overlay.
class Desktop : public QWidget {
public:
    explicit Desktop(bool dark) : dark_(dark) {}

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), height());
        g.setColorAt(0, dark_ ? QColor(0x1E, 0x22, 0x30) : QColor(0xF4, 0xF1, 0xEA));
        g.setColorAt(1, dark_ ? QColor(0x3A, 0x2A, 0x48) : QColor(0xC9, 0xDD, 0xF2));
        p.fillRect(rect(), g);
        p.setPen(dark_ ? QColor(0xCC, 0xCC, 0xD4) : QColor(0x30, 0x30, 0x38));
        p.setFont(TestFonts::named(TestFonts::sans()));
        for (int y = 30; y < height(); y += 22)
            p.drawText(QPointF(40, y),
                       QStringLiteral("The quick brown fox jumps over the lazy dog 0123456789"));
    }

private:
    bool dark_;
};

struct Entry {
    QString name;
    HintPanelState state;
};

QList<Entry> entries() {
    using S = HintPanelState;
    using M = ScreenshotOverlayMode;
    using K = AnnotationKind::Case;
    return {
        {QStringLiteral("idle-annotate"), S::idle(M::annotate)},
        {QStringLiteral("idle-captureText"), S::idle(M::captureText)},
        {QStringLiteral("idle-record"), S::idle(M::record)},
        {QStringLiteral("idle-scroll"), S::idle(M::scrollCapture)},
        {QStringLiteral("idle-translate"), S::idle(M::translate)},
        {QStringLiteral("pointer-removable"), S::pointer(true)},
        {QStringLiteral("tool-arrow"), S::tool(AnnotationTool::arrow)},
        {QStringLiteral("tool-select"), S::tool(AnnotationTool::select)},
        {QStringLiteral("selected-magnifier"), S::selected(S::SelectedHint::forKind(K::magnifier))},
        {QStringLiteral("selected-text"), S::selected(S::SelectedHint::forKind(K::text))},
        {QStringLiteral("selected-several"), S::selected(S::SelectedHint::generic())},
        {QStringLiteral("dragging"), S::plain(S::Case::dragging)},
        {QStringLiteral("elementPick"), S::plain(S::Case::elementPick)},
        {QStringLiteral("textEditing"), S::plain(S::Case::textEditing)},
        {QStringLiteral("ocr"), S::plain(S::Case::ocr)},
        {QStringLiteral("recordArmed"), S::plain(S::Case::recordArmed)},
    };
}

} // namespace

class TestHintGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void panel_data();
    void panel();

private:
    QDir folder_;
};

void TestHintGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("hint-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("hint-gallery")));
}

void TestHintGallery::panel_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("index");
    const auto list = entries();
    for (bool dark : {true, false})
        for (int i = 0; i < list.size(); ++i)
            QTest::newRow(qPrintable(QStringLiteral("%1-%2").arg(dark ? "dark" : "light", list[i].name)))
                << dark << i;
}

void TestHintGallery::panel() {
    QFETCH(bool, dark);
    QFETCH(int, index);
    const Entry entry = entries()[index];
    ScopedBackend<Scheduler, ManualScheduler> clock;
    Desktop overlay(dark);
    overlay.resize(720, 480);
    overlay.show();
    auto* panel = ScreenshotHintPanelView::refresh(&overlay, nullptr, entry.state, {});
    clock->advance(0.3);
    QCOMPARE(panel->opacity(), 1.0);

    const QRect area = panel->geometry().adjusted(-16, -16, 16, 16);
    const QImage picture = overlay.grab(area).toImage();
    const QString path =
        folder_.filePath(QStringLiteral("%1-%2.png").arg(dark ? "dark" : "light", entry.name));
    QVERIFY(picture.save(path));
    // The panel darkens the desktop under it: its centre is darker than the margin.
    const QColor margin = picture.pixelColor(4, picture.height() / 2);
    const QColor inside = picture.pixelColor(picture.width() / 2, picture.height() - 16 - 4);
    QVERIFY2(inside.lightness() < margin.lightness(), qPrintable(path));
}

QTEST_MAIN(TestHintGallery)
#include "tst_screenshot_hint_gallery.moc"
