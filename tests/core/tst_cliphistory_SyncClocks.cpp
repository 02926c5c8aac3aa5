#include "core/cliphistory/SyncClocks.h"

#include <QTest>

Q_DECLARE_METATYPE(SyncClocks)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
using T = std::optional<SyncTimestamp>;
}

class TestSyncClocks : public QObject {
    Q_OBJECT
private slots:
    void fieldGroups() {
        QCOMPARE(allCases<SyncFieldGroup>(),
                 (QList<SyncFieldGroup>{SyncFieldGroup::content, SyncFieldGroup::metadata,
                                        SyncFieldGroup::lifecycle}));
        QCOMPARE(fromRawValue<SyncFieldGroup>("metadata"), SyncFieldGroup::metadata);
        QVERIFY(!fromRawValue<SyncFieldGroup>("Content"));
        QCOMPARE(toRawValue(SyncFieldGroup::lifecycle), QStringLiteral("lifecycle"));
    }

    void clockForAndBumping() {
        const SyncClocks clocks{1.0, 2.0, 3.0};
        QCOMPARE(clocks.clockFor(SyncFieldGroup::content), T(1.0));
        QCOMPARE(clocks.clockFor(SyncFieldGroup::metadata), T(2.0));
        QCOMPARE(clocks.clockFor(SyncFieldGroup::lifecycle), T(3.0));
        const SyncClocks back = clocks.bumping(SyncFieldGroup::content, 0.5);
        QCOMPARE(back, (SyncClocks{0.5, 2.0, 3.0}));
        QCOMPARE(SyncClocks{}.bumping(SyncFieldGroup::lifecycle, 9.0), (SyncClocks{{}, {}, 9.0}));
    }

    void encodes_data() {
        QTest::addColumn<SyncClocks>("clocks");
        QTest::addColumn<std::optional<QString>>("text");
        QTest::newRow("all absent") << SyncClocks{} << std::optional<QString>();
        QTest::newRow("lifecycle only")
            << SyncClocks{{}, {}, 12.5} << std::optional<QString>(R"({"l":12.5})");
        QTest::newRow("sorted keys") << SyncClocks{1.0, 2.0, 3.0}
                                     << std::optional<QString>(R"({"c":1,"l":3,"m":2})");
        QTest::newRow("infinite cannot be encoded")
            << SyncClocks{std::numeric_limits<double>::infinity(), {}, {}} << std::optional<QString>();
    }
    void encodes() {
        QFETCH(SyncClocks, clocks);
        QFETCH(std::optional<QString>, text);
        QCOMPARE(clocks.encoded(), text);
    }

    void decodes_data() {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<SyncClocks>("clocks");
        QTest::newRow("absent text") << std::optional<QString>() << SyncClocks{};
        QTest::newRow("empty object") << std::optional<QString>("{}") << SyncClocks{};
        QTest::newRow("text value spoils all")
            << std::optional<QString>(R"({"c":"x","m":2,"l":3})") << SyncClocks{};
        QTest::newRow("null and zero")
            << std::optional<QString>(R"({"m":null,"c":0})") << SyncClocks{0.0, {}, {}};
        QTest::newRow("other key ignored")
            << std::optional<QString>(R"({"l":4,"z":"q"})") << SyncClocks{{}, {}, 4.0};
        QTest::newRow("not JSON") << std::optional<QString>("c=1") << SyncClocks{};
        QTest::newRow("not an object") << std::optional<QString>("[1]") << SyncClocks{};
        QTest::newRow("empty text") << std::optional<QString>("") << SyncClocks{};
        QTest::newRow("out of range") << std::optional<QString>(R"({"c":1e999})") << SyncClocks{};
    }
    void decodes() {
        QFETCH(std::optional<QString>, text);
        QFETCH(SyncClocks, clocks);
        QCOMPARE(SyncClocks::decode(text), clocks);
    }

    void roundTripKeepsFractions() {
        const SyncClocks clocks{1700000000.123456789, 0.1, -3.75};
        QCOMPARE(SyncClocks::decode(clocks.encoded()), clocks);
    }

    void equalityAndHash() {
        QVERIFY((SyncClocks{0.0, {}, {}}) != SyncClocks{});
        QCOMPARE(qHash(SyncClocks{1.0, {}, 2.0}), qHash(SyncClocks{1.0, {}, 2.0}));
    }
};

QTEST_GUILESS_MAIN(TestSyncClocks)
#include "tst_cliphistory_SyncClocks.moc"
