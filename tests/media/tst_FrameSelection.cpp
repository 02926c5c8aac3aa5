#include "media/GIFExporter.h"
#include "platform/RawEnum.h"

#include <QTest>
#include <limits>

using Times = std::vector<double>;
using Indices = std::vector<int>;

class TestFrameSelection : public QObject {
    Q_OBJECT

private slots:
    void keptIndices_data();
    void keptIndices();
    void frameDelays_data();
    void frameDelays();
    void settingsStartWithTheirInitialValues();
    void errorsAndContainers();
};

static Times evenlySpaced(int count, double interval, double start = 0) {
    Times times;
    for (int i = 0; i < count; ++i)
        times.push_back(start + i * interval);
    return times;
}

void TestFrameSelection::keptIndices_data() {
    QTest::addColumn<Times>("times");
    QTest::addColumn<int>("fps");
    QTest::addColumn<Indices>("expected");

    QTest::newRow("no frames") << Times{} << 10 << Indices{};
    QTest::newRow("one frame") << Times{3.5} << 10 << Indices{0};
    Indices everyFourth;
    for (int i = 0; i < 60; i += 4)
        everyFourth.push_back(i);
    QTest::newRow("60 fps thinned to 15") << evenlySpaced(60, 1.0 / 60) << 15 << everyFourth;
    QTest::newRow("interval less 0.5 ms: all kept")
        << evenlySpaced(5, 0.0995) << 10 << Indices{0, 1, 2, 3, 4};
    QTest::newRow("interval less 1.5 ms: every other") << evenlySpaced(5, 0.0985) << 10 << Indices{0, 2, 4};
    QTest::newRow("times need not start at zero") << evenlySpaced(4, 0.05, 7.25) << 10 << Indices{0, 2};
    QTest::newRow("fps 0 keeps the first frame only") << evenlySpaced(30, 0.1) << 0 << Indices{0};
    QTest::newRow("fps above the movie's keeps every frame")
        << evenlySpaced(6, 0.1) << 30 << Indices{0, 1, 2, 3, 4, 5};
}

void TestFrameSelection::keptIndices() {
    QFETCH(Times, times);
    QFETCH(int, fps);
    QFETCH(Indices, expected);
    QCOMPARE(GIFExporter::keptIndices(times, fps), expected);
}

void TestFrameSelection::frameDelays_data() {
    QTest::addColumn<Times>("times");
    QTest::addColumn<double>("fallback");
    QTest::addColumn<Times>("expected");

    QTest::newRow("60 fps kept at 15")
        << Times{0, 4.0 / 60, 8.0 / 60} << 1.0 / 15 << Times{4.0 / 60, 4.0 / 60, 1.0 / 15};
    QTest::newRow("a 20 s gap gives 10 s") << Times{0, 20, 20.5} << 0.1 << Times{10, 0.5, 0.1};
    QTest::newRow("zero and negative gaps give 0.02 s") << Times{1, 1, 0.5} << 0.1 << Times{0.02, 0.02, 0.1};
    QTest::newRow("0.02 s stays, just above stays")
        << Times{0, 0.02, 0.041} << 0.1 << Times{0.02, 0.021, 0.1};
    QTest::newRow("one frame at 10 fps") << Times{2} << 0.1 << Times{0.1};
    QTest::newRow("one frame at fps 0") << Times{0} << std::numeric_limits<double>::infinity() << Times{10};
    QTest::newRow("a tiny fallback") << Times{0} << 0.001 << Times{0.02};
    QTest::newRow("no frames") << Times{} << 0.1 << Times{};
}

void TestFrameSelection::frameDelays() {
    QFETCH(Times, times);
    QFETCH(double, fallback);
    QFETCH(Times, expected);
    const Times delays = GIFExporter::frameDelays(times, fallback);
    QCOMPARE(delays.size(), expected.size());
    for (size_t i = 0; i < delays.size(); ++i)
        QVERIFY2(std::abs(delays[i] - expected[i]) < 1e-9,
                 qPrintable(QStringLiteral("%1: %2 vs %3").arg(i).arg(delays[i]).arg(expected[i])));
}

void TestFrameSelection::settingsStartWithTheirInitialValues() {
    const GIFExporter::Settings settings;
    QCOMPARE(settings.fps, 10);
    QCOMPARE(settings.maxWidthPixels, 1000.0);
    QCOMPARE(settings.highQualityPalette, true);
    QCOMPARE(settings.container, GIFExporter::Container::gif);
    const GIFExporter::Settings apng{12, 1440, false, GIFExporter::Container::apng};
    QVERIFY(apng != settings);
    QCOMPARE(apng, (GIFExporter::Settings{12, 1440, false, GIFExporter::Container::apng}));
}

void TestFrameSelection::errorsAndContainers() {
    using GIFExporter::ExportError;
    QCOMPARE(ExportError(ExportError::Case::unreadableMovie).localizedDescription(),
             QStringLiteral("Could not read the recorded movie"));
    QCOMPARE(ExportError(ExportError::Case::encodeFailed).localizedDescription(),
             QStringLiteral("GIF encoding failed"));
    QCOMPARE(QString::fromUtf8(ExportError(ExportError::Case::encodeFailed).what()),
             QStringLiteral("GIF encoding failed"));
    QVERIFY(ExportError(ExportError::Case::encodeFailed) == ExportError(ExportError::Case::encodeFailed));
    QVERIFY(
        !(ExportError(ExportError::Case::encodeFailed) == ExportError(ExportError::Case::unreadableMovie)));

    QCOMPARE(allCases<GIFExporter::Container>(),
             (QList<GIFExporter::Container>{GIFExporter::Container::gif, GIFExporter::Container::apng}));
    QCOMPARE(toRawValue(GIFExporter::Container::apng), QStringLiteral("apng"));
    QCOMPARE(fromRawValue<GIFExporter::Container>(QStringLiteral("gif")), GIFExporter::Container::gif);
    QVERIFY(!fromRawValue<GIFExporter::Container>(QStringLiteral("GIF")));
}

QTEST_APPLESS_MAIN(TestFrameSelection)
#include "tst_FrameSelection.moc"
