#include "media/MedianCut.h"

#include <QTest>
#include <algorithm>
#include <random>

using Colors = std::vector<uint32_t>;

class TestMedianCut : public QObject {
    Q_OBJECT

private slots:
    void palette_data();
    void palette();
    void neverMoreThanAskedAndAscending_data();
    void neverMoreThanAskedAndAscending();
};

static Colors repeated(uint32_t color, int count) {
    return Colors(static_cast<size_t>(count), color);
}

static Colors joined(std::initializer_list<Colors> parts) {
    Colors all;
    for (const Colors& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

void TestMedianCut::palette_data() {
    QTest::addColumn<Colors>("samples");
    QTest::addColumn<int>("maxColors");
    QTest::addColumn<Colors>("expected");

    QTest::newRow("no samples") << Colors{} << 256 << Colors{};
    QTest::newRow("no colours asked") << Colors{0x112233} << 0 << Colors{};
    QTest::newRow("negative colours asked") << Colors{0x112233} << -3 << Colors{};

    Colors twoHundred;
    for (uint32_t i = 200; i > 0; --i)
        twoHundred.push_back(i * 0x010305u);
    twoHundred.push_back(0x010305u * 7); // a duplicate does not count twice
    Colors twoHundredSorted = twoHundred;
    twoHundredSorted.pop_back();
    std::sort(twoHundredSorted.begin(), twoHundredSorted.end());
    QTest::newRow("fewer distinct colours than asked come back sorted")
        << twoHundred << 256 << twoHundredSorted;

    QTest::newRow("sample counts weigh in the average")
        << joined({repeated(0x000000, 3), {0x0000FF}}) << 1 << Colors{0x00003F};
    QTest::newRow("many copies and one other colour")
        << joined({repeated(0x204060, 50), {0xFFEEDD}}) << 2 << Colors{0x204060, 0xFFEEDD};
    // Red and blue spans equal: the cut is along red ({A}, {C, B}); along blue it would give 0x4000BF.
    QTest::newRow("red wins a tie with blue")
        << Colors{0x0000FF, 0x800080, 0xFF0000} << 2 << Colors{0x0000FF, 0xBF0040};
    // Green and blue spans equal and above red: the cut is along green; along blue it would give 0x0040BF.
    QTest::newRow("green beats blue on a tie")
        << Colors{0x00FF00, 0x008080, 0x0000FF} << 2 << Colors{0x0000FF, 0x00BF40};
    QTest::newRow("one colour asked gives the truncated mean")
        << Colors{0x0A0000, 0x000B00, 0x00000C, 0x010101} << 1 << Colors{0x020303};
}

void TestMedianCut::palette() {
    QFETCH(Colors, samples);
    QFETCH(int, maxColors);
    QFETCH(Colors, expected);
    QCOMPARE(MedianCut::palette(samples, maxColors), expected);
}

void TestMedianCut::neverMoreThanAskedAndAscending_data() {
    QTest::addColumn<int>("distinct");
    QTest::addColumn<int>("maxColors");
    QTest::addColumn<int>("expectedCount");
    QTest::newRow("300 colours to 256") << 300 << 256 << 256;
    QTest::newRow("5000 samples to 256") << 5000 << 256 << 256;
    QTest::newRow("5000 samples to 16") << 5000 << 16 << 16;
    QTest::newRow("5000 samples to 2") << 5000 << 2 << 2;
    QTest::newRow("255 colours to 256") << 255 << 256 << 255;
}

void TestMedianCut::neverMoreThanAskedAndAscending() {
    QFETCH(int, distinct);
    QFETCH(int, maxColors);
    QFETCH(int, expectedCount);
    std::mt19937 random(42);
    QSet<uint32_t> seen;
    Colors unique;
    while (static_cast<int>(unique.size()) < distinct) {
        const uint32_t color = random() & 0xFFFFFFu;
        if (!seen.contains(color)) {
            seen.insert(color);
            unique.push_back(color);
        }
    }
    Colors samples = unique;
    for (int i = 0; i < 3000; ++i) // repeats weigh in without adding colours
        samples.push_back(unique[random() % unique.size()]);
    std::shuffle(samples.begin(), samples.end(), random);

    const Colors palette = MedianCut::palette(samples, maxColors);
    QCOMPARE(static_cast<int>(palette.size()), expectedCount);
    QVERIFY(std::is_sorted(palette.begin(), palette.end()));
    for (uint32_t color : palette)
        QCOMPARE(color >> 24, 0u);
}

QTEST_APPLESS_MAIN(TestMedianCut)
#include "tst_MedianCut.moc"
