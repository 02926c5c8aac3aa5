// The parts the floating bars share: the recording dot's two colours, the line of text that
// keeps its size and takes a colour for a while, the divider, and actions that may be unset.
#include "shared/ui/BarParts.h"
#include "shared/ui/UiStyle.h"

#include <QTest>

namespace {

// Whether any pixel of the widget is mostly `colour`.
bool shows(QWidget& widget, const QColor& colour) {
    const QImage image = widget.grab().toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() > 200 && std::abs(pixel.red() - colour.red()) < 24 &&
                std::abs(pixel.green() - colour.green()) < 24 && std::abs(pixel.blue() - colour.blue()) < 24)
                return true;
        }
    return false;
}

} // namespace

class TestBarParts : public QObject {
    Q_OBJECT
private slots:
    void dotShowsRecordingOrPaused_data();
    void dotShowsRecordingOrPaused();
    void textKeepsItsSizeAndTakesAColourForAWhile();
    void unsetActionsDoNothing();
};

void TestBarParts::dotShowsRecordingOrPaused_data() {
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QColor>("colour");
    QTest::newRow("recording") << false << QColor(0xFF, 0x3B, 0x30);
    QTest::newRow("paused") << true << QColor(0xFF, 0x95, 0x00);
}

void TestBarParts::dotShowsRecordingOrPaused() {
    QFETCH(bool, paused);
    QFETCH(QColor, colour);
    RecordingStatusDot dot(nullptr);
    // Paused and back, so that a dot that ignores a change shows the wrong colour.
    dot.setPaused(!paused);
    dot.setPaused(paused);
    QCOMPARE(dot.size(), QSize(8, 8));
    QCOMPARE(RecordingStatusDot::color(paused), colour);
    QCOMPARE(dot.grab().toImage().pixelColor(4, 4), colour);
}

void TestBarParts::textKeepsItsSizeAndTakesAColourForAWhile() {
    // Large, so that its strokes have pixels of the full colour.
    BarText text(UiStyle::systemFont(40, QFont::Bold), false, true, nullptr);
    text.set(QStringLiteral("0:05"));
    const QSize shortSize = text.size();
    QVERIFY(!shortSize.isEmpty());
    QCOMPARE(text.minimumSize(), text.maximumSize());
    // A longer text widens it; it is never squeezed below its text.
    text.set(QStringLiteral("1:00:05"));
    QVERIFY(text.width() > shortSize.width());
    QCOMPARE(text.size(), text.sizeHint());

    // A colour shows until the text is set again without one.
    const QColor orange(0xFF, 0x95, 0x00);
    text.set(QStringLiteral("1:00:05"), orange);
    QVERIFY(shows(text, orange));
    text.set(QStringLiteral("1:00:05"));
    QVERIFY(!shows(text, orange));
    QCOMPARE(text.text(), QStringLiteral("1:00:05"));
}

void TestBarParts::unsetActionsDoNothing() {
    BarParts::ifSet({})();
    int runs = 0;
    BarParts::ifSet([&runs] { ++runs; })();
    QCOMPARE(runs, 1);

    const BarButtonOptions options =
        BarParts::buttonOptions(QStringLiteral("xmark"), QStringLiteral("Cancel"), 28, [&runs] { ++runs; });
    QCOMPARE(options.symbol, QStringLiteral("xmark"));
    QCOMPARE(options.caption, QStringLiteral("Cancel"));
    QCOMPARE(options.size, 28.0);
    options.action();
    QCOMPARE(runs, 2);

    const BarDivider divider(20, nullptr);
    QCOMPARE(divider.size(), QSize(1, 20));
}

QTEST_MAIN(TestBarParts)
#include "tst_ui_BarParts.moc"
