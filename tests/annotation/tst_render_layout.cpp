// Label sequence, leader shapes, watermark tiling and translated-text fitting, with
// the fixed-metrics text engine (a character is half the font size wide, a line
// exactly the font size high).
#include "FixedTextMeasuring.h"
#include "annotation/render/LeaderShape.h"
#include "annotation/render/StepBadgeLabel.h"
#include "annotation/render/TranslatedTextLayout.h"
#include "annotation/render/WatermarkLayout.h"
#include <QTest>

using TranslatedTextLayout::Fit;
using TranslatedTextLayout::Space;

Q_DECLARE_METATYPE(Fit)
Q_DECLARE_METATYPE(Space)

class TestRenderLayout : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { FixedTextMeasuring::install(); }

    void nextLabel_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("next");
        QTest::newRow("empty") << ""
                               << "1";
        QTest::newRow("1") << "1"
                           << "2";
        QTest::newRow("9") << "9"
                           << "10";
        QTest::newRow("leading zeros") << "099"
                                       << "100";
        QTest::newRow("007") << "007"
                             << "8";
        QTest::newRow("a") << "a"
                           << "b";
        QTest::newRow("Y") << "Y"
                           << "Z";
        QTest::newRow("z") << "z"
                           << "aa";
        QTest::newRow("Z") << "Z"
                           << "AA";
        QTest::newRow("az") << "az"
                            << "ba";
        QTest::newRow("Az") << "Az"
                            << "Ba";
        QTest::newRow("zz") << "zz"
                            << "aaa";
        QTest::newRow("Zz") << "Zz"
                            << "AAa";
        QTest::newRow("zZ") << "zZ"
                            << "aaA";
        QTest::newRow("mixed") << "1a"
                               << "1a";
        QTest::newRow("A1") << "A1"
                            << "A1";
        QTest::newRow("sign") << "-1"
                              << "-1";
        QTest::newRow("trailing space") << "1 "
                                        << "1 ";
        QTest::newRow("non-ASCII") << "é"
                                   << "é";
        QTest::newRow("words") << "Step 3"
                               << "Step 3";
        QTest::newRow("twenty nines") << QString(20, u'9') << QString(20, u'9');
        QTest::newRow("largest 64-bit stays") << "9223372036854775807"
                                              << "9223372036854775807";
        QTest::newRow("one below largest") << "9223372036854775806"
                                           << "9223372036854775807";
    }
    void nextLabel() {
        QFETCH(QString, label);
        QFETCH(QString, next);
        QCOMPARE(StepBadgeLabel::next(label), next);
    }

    void fittedFontSize_data() {
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("size");
        QTest::newRow("empty at 4") << "" << 4.0 << 6.0;
        QTest::newRow("7 at 0") << "7" << 0.0 << 6.0;
        QTest::newRow("7 at 20 fits") << "7" << 20.0 << 20.0;
        QTest::newRow("wide label") << "12345" << 20.0 << 12.0; // 20 × 30 / 50
        QTest::newRow("two lines") << "A\nB" << 20.0 << 15.0;   // 20 × 30 / 40
        QTest::newRow("never below 6") << "123456789012345678901234567890" << 12.0 << 6.0;
    }
    void fittedFontSize() {
        QFETCH(QString, label);
        QFETCH(double, radius);
        QFETCH(double, size);
        QCOMPARE(StepBadgeLabel::fittedFontSize(label, radius), size);
    }

    void leaderShape_data() {
        QTest::addColumn<double>("length");
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("shaftHalf");
        QTest::addColumn<double>("headLength");
        QTest::addColumn<double>("headHalf");
        QTest::newRow("default width") << 100.0 << 8.0 << 4.0 << 19.2 << 11.904;
        QTest::newRow("width 2") << 100.0 << 2.0 << 1.5 << 9.0 << 5.58;
        QTest::newRow("short leader") << 10.0 << 8.0 << 4.0 << 6.0 << 6.0;
    }
    void leaderShape() {
        QFETCH(double, length);
        QFETCH(double, width);
        QFETCH(double, shaftHalf);
        QFETCH(double, headLength);
        QFETCH(double, headHalf);
        const std::optional<LeaderShape> shape =
            LeaderShape::make({0, 0}, {length, 0}, std::nullopt, std::nullopt, width);
        QVERIFY(shape);
        QCOMPARE(shape->shaftHalf, shaftHalf);
        QVERIFY(qFuzzyCompare(shape->headHalf, headHalf));
        QVERIFY(qFuzzyCompare(length - shape->base.x(), headLength));
        QCOMPARE(shape->tip, QPointF(length, 0));
    }

    void leaderTooShortOrTooFewPoints() {
        QVERIFY(!LeaderShape::make({0, 0}, {1, 0}, std::nullopt, std::nullopt, 8));
        QVERIFY(LeaderShape::make({0, 0}, {1.01, 0}, std::nullopt, std::nullopt, 8));
        QVERIFY(!LeaderShape::make({0, 0}, {50, 0}, std::nullopt, QList<QPointF>{{0, 0}}, 8));
    }

    void leaderDash() {
        QCOMPARE(LeaderShape::dashPattern(std::nullopt), (QList<double>{36, 32.4}));
        QCOMPARE(LeaderShape::dashPattern(2.0), (QList<double>{4, 3.6}));
    }

    void watermarkGrid() {
        const QSizeF canvas(1000, 600);
        QCOMPARE(WatermarkLayout::anchor(canvas, {0, 0}), QPointF(500, 300));
        const QList<QPointF> centers = WatermarkLayout::tileCenters("ab", 10, 0, 1, {0, 0}, canvas);
        // Tile 10 × 10, gap 30: steps 40. reach = hypot(500, 300) ≈ 583.1: C = 17, R = 16.
        QCOMPARE(centers.size(), qsizetype(35 * 33));
        QCOMPARE(centers[16 * 35 + 17], QPointF(500, 300));
        // Odd rows are shifted by half a column.
        QCOMPARE(centers[17 * 35 + 17], QPointF(520, 340));
        QCOMPARE(WatermarkLayout::tileCenters("ab", 10, 0, 1, {0, 0}, {0, 600}).size(), qsizetype(0));
        // Spacing 0 counts as 0.1: gap 3, steps 13.
        const QList<QPointF> dense = WatermarkLayout::tileCenters("ab", 10, 0, 0, {0, 0}, canvas);
        QCOMPARE(dense[1] - dense[0], QPointF(13, 0));
        // A font too small to tile is not laid out at all.
        QVERIFY(WatermarkLayout::tileCenters("ab", 1e-6, 0, 0.1, {0, 0}, QSizeF(5000, 5000)).isEmpty());
    }

    void watermarkCenterTile() {
        const QSizeF canvas(1000, 600);
        const QList<QPointF> corners = WatermarkLayout::centerTileCorners("abcd", 10, 0, {0, 0}, canvas);
        QCOMPARE(corners, (QList<QPointF>{{490, 295}, {510, 295}, {510, 305}, {490, 305}}));
        QVERIFY(WatermarkLayout::centerTileHitTest("abcd", 10, 0, {0, 0}, canvas, {509, 306}, 2));
        QVERIFY(!WatermarkLayout::centerTileHitTest("abcd", 10, 0, {0, 0}, canvas, {509, 308}, 2));
        // Rotated a quarter turn: the long side now runs down.
        QVERIFY(WatermarkLayout::centerTileHitTest("abcd", 10, 90, {0, 0}, canvas, {500, 309}, 0));
        QVERIFY(!WatermarkLayout::centerTileHitTest("abcd", 10, 90, {0, 0}, canvas, {509, 300}, 0));
        QVERIFY(!WatermarkLayout::centerTileHitTest("", 10, 0, {0, 0}, canvas, {500, 300}, 5));
    }

    void fit_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRectF>("rect");
        QTest::addColumn<double>("start");
        QTest::addColumn<Space>("space");
        QTest::addColumn<Fit>("expected");
        const QRectF box(0, 0, 100, 20);
        QTest::newRow("empty text") << "" << box << 20.0 << Space::none(box) << Fit{20, box, false};
        QTest::newRow("zero width") << "abc" << QRectF(5, 5, 0, 20) << 20.0 << Space::none(box)
                                    << Fit{20, QRectF(5, 5, 0, 20), false};
        // One line of 9 characters: 20 + 3.2 is too tall until 17 (17 + 2.72).
        QTest::newRow("shrinks in half points")
            << "aaaa bbbb" << box << 20.0 << Space::none(box) << Fit{17, box, false};
        QTest::newRow("grows downward") << "aaaa bbbb cccc dddd" << box << 20.0 << Space::below(box, 60)
                                        << Fit{20, QRectF(0, 0, 100, 47.2), false};
        const QRectF low(0, 100, 40, 20);
        const QString words = "aaaaaa bbbbbb cccccc dddddd"; // 4 lines at size 8: 38.28 high
        QTest::newRow("moves up at the smallest size") << words << low << 10.0 << Space{0, 120, 0, 40}
                                                       << Fit{8, QRectF(0, 120 - 38.28, 40, 38.28), false};
        QTest::newRow("overflows without room")
            << words << low << 10.0 << Space::none(low) << Fit{8, QRectF(0, 100, 40, 20), true};
        const QRectF right(50, 0, 40, 20);
        QTest::newRow("widened box moves left") << QString(15, u'a') << right << 10.0 << Space{0, 20, 0, 100}
                                                << Fit{10, QRectF(0, 0, 100, 20), false};
        QTest::newRow("small start answers 8")
            << "aaaa bbbb cccc dddd" << box << 6.0 << Space::none(box) << Fit{8, box, false};

        // A word is never cut between its letters while a wider box or a smaller size keeps
        // it whole. At 10 a 40 wide box holds 7 letters a line; "lámparas" has 8.
        const QRectF word(0, 0, 40, 30);
        QTest::newRow("one long word takes the wider box")
            << "lámparas" << word << 10.0 << Space{0, 30, 0, 100} << Fit{10, QRectF(0, 0, 100, 30), false};
        QTest::newRow("one long word shrinks until whole")
            << "lámparas" << word << 10.0 << Space::below(word, 100) << Fit{8.5, word, false};
        // Two lines at 8.5, "de" and "lámparas": 17 + 1.53, rounded up, + 1.36.
        QTest::newRow("two words wrap between them")
            << "de lámparas" << QRectF(0, 0, 40, 10) << 10.0 << Space::below(word, 100)
            << Fit{8.5, QRectF(0, 0, 40, 20.36), false};
        // No size keeps 20 letters whole in 40: cut, as before, rather than overflow.
        QTest::newRow("a word too long for every size is cut")
            << QString(20, u'x') << word << 10.0 << Space::below(word, 100)
            << Fit{10, QRectF(0, 0, 40, 35.6), false};
    }
    void fit() {
        QFETCH(QString, text);
        QFETCH(QRectF, rect);
        QFETCH(double, start);
        QFETCH(Space, space);
        QFETCH(Fit, expected);
        const Fit actual = TranslatedTextLayout::fit(text, rect, start, space);
        QCOMPARE(actual.fontSize, expected.fontSize);
        QCOMPARE(actual.overflows, expected.overflows);
        QVERIFY2(qFuzzyCompare(actual.box.x() + 1, expected.box.x() + 1) &&
                     qFuzzyCompare(actual.box.y() + 1, expected.box.y() + 1) &&
                     qFuzzyCompare(actual.box.width(), expected.box.width()) &&
                     qFuzzyCompare(actual.box.height(), expected.box.height()),
                 qPrintable(QStringLiteral("%1 %2 %3 %4")
                                .arg(actual.box.x())
                                .arg(actual.box.y())
                                .arg(actual.box.width())
                                .arg(actual.box.height())));
    }

    void measuring() {
        QCOMPARE(TranslatedTextLayout::startingFontSize(8, false), 8.0);
        QCOMPARE(TranslatedTextLayout::startingFontSize(20, false), 15.6);
        QVERIFY(qFuzzyCompare(TranslatedTextLayout::startingFontSize(20, true), 16.4));
        // Two lines at 20 in a 100 wide box: 40 + 3.6, rounded up, + 3.2.
        QCOMPARE(TranslatedTextLayout::requiredHeight("aaaa bbbb cccc dddd", 100, 20), 47.2);
        QCOMPARE(TranslatedTextLayout::lineCount("aaaa bbbb cccc dddd", 100, 20), 2);
        QCOMPARE(TranslatedTextLayout::extraLineSpacing("aaaa", 100, 20, 80), 0.0);
        QCOMPARE(TranslatedTextLayout::extraLineSpacing("aaaa bbbb cccc dddd", 100, 20, 77.2), 16.0);
        // A word longer than the line breaks between characters.
        QCOMPARE(TranslatedTextLayout::wrappedLines(QString(10, u'x'), 20, 10),
                 (QStringList{"xxxx", "xxxx", "xx"}));
    }
};

QTEST_GUILESS_MAIN(TestRenderLayout)
#include "tst_render_layout.moc"
