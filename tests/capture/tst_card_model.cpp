// The capture card's values and pure rules: corners, metrics, gesture thresholds, the
// stack frame, items and the audio duration text.
#include "capture/card/CaptureCardGeometry.h"
#include "capture/card/CaptureCardItem.h"
#include "shared/recording/RecordingDestination.h"

#include <QTest>

using Corner = CaptureCardCorner;
Q_DECLARE_METATYPE(CaptureCardCorner)
Q_DECLARE_METATYPE(CaptureCardDragMode)

class TestCardModel : public QObject {
    Q_OBJECT
private slots:
    void cornerRawValues();
    void origins_data();
    void origins();
    void dragMode_data();
    void dragMode();
    void railOffsetKeepsOutwardTravel();
    void opacity_data();
    void opacity();
    void commits_data();
    void commits();
    void escapeDuration_data();
    void escapeDuration();
    void staleVelocityCountsAsZero();
    void revertsToFileDrag();
    void actionRowWidth();
    void stackFrameTakesFirstPresent();
    void addingCopyTextClearsAudioFields();
    void timeText_data();
    void timeText();
};

void TestCardModel::cornerRawValues() {
    QCOMPARE(fromRawValue<CaptureCardCorner>(QStringLiteral("topLeft")), Corner::topLeft);
    QVERIFY(!fromRawValue<CaptureCardCorner>(QStringLiteral("BottomRight")));
    QVERIFY(!fromRawValue<CaptureCardCorner>(QString()));
    QCOMPARE(CaptureCardCorners::titleKey(Corner::topLeft), QStringLiteral("card.corner.topLeft"));
    QCOMPARE(CaptureCardCorners::slideInDX(Corner::bottomRight), 24.0);
    QCOMPARE(CaptureCardCorners::slideInDX(Corner::topLeft), -24.0);
    QCOMPARE(CaptureCardCorners::outwardX(Corner::topRight), 1.0);
    QCOMPARE(CaptureCardCorners::outwardX(Corner::bottomLeft), -1.0);
    QCOMPARE(CaptureCardMetrics::grabAreaHeight, 105.0);
}

void TestCardModel::origins_data() {
    QTest::addColumn<Corner>("corner");
    QTest::addColumn<QPointF>("origin");
    QTest::newRow("bottomRight") << Corner::bottomRight << QPointF(1224, 20);
    QTest::newRow("bottomLeft") << Corner::bottomLeft << QPointF(20, 20);
    QTest::newRow("topRight") << Corner::topRight << QPointF(1224, 742);
    QTest::newRow("topLeft") << Corner::topLeft << QPointF(20, 742);
}

void TestCardModel::origins() {
    QFETCH(Corner, corner);
    QFETCH(QPointF, origin);
    QCOMPARE(CaptureCardCorners::origin(corner, QSizeF(196, 138), QRectF(0, 0, 1440, 900), 20), origin);
}

void TestCardModel::dragMode_data() {
    QTest::addColumn<QSizeF>("translation");
    QTest::addColumn<Corner>("corner");
    QTest::addColumn<CaptureCardDragMode>("mode");
    QTest::newRow("just sideways enough")
        << QSizeF(10, 7.6) << Corner::bottomRight << CaptureCardDragMode::dismiss;
    QTest::newRow("just too steep") << QSizeF(10, 7.7) << Corner::bottomRight << CaptureCardDragMode::file;
    QTest::newRow("downwards counts by size")
        << QSizeF(10, -7.6) << Corner::topRight << CaptureCardDragMode::dismiss;
    QTest::newRow("no travel") << QSizeF(0, 0) << Corner::bottomRight << CaptureCardDragMode::file;
    QTest::newRow("inward on the right")
        << QSizeF(-10, 0) << Corner::bottomRight << CaptureCardDragMode::file;
    QTest::newRow("outward on the left")
        << QSizeF(-10, 0) << Corner::bottomLeft << CaptureCardDragMode::dismiss;
    QTest::newRow("inward on the left") << QSizeF(10, 0) << Corner::topLeft << CaptureCardDragMode::file;
}

void TestCardModel::dragMode() {
    QFETCH(QSizeF, translation);
    QFETCH(Corner, corner);
    QFETCH(CaptureCardDragMode, mode);
    QCOMPARE(CaptureCardDrag::mode(translation, corner), mode);
}

void TestCardModel::railOffsetKeepsOutwardTravel() {
    QCOMPARE(CaptureCardDrag::railOffset(-30, Corner::bottomRight), 0.0);
    QCOMPARE(CaptureCardDrag::railOffset(-30, Corner::bottomLeft), -30.0);
    QCOMPARE(CaptureCardDrag::railOffset(30, Corner::topRight), 30.0);
    QCOMPARE(CaptureCardDrag::railOffset(30, Corner::topLeft), 0.0);
}

void TestCardModel::opacity_data() {
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("opacity");
    QTest::newRow("rest") << 0.0 << 1.0;
    QTest::newRow("half") << 44.0 << 0.675;
    QTest::newRow("half left") << -44.0 << 0.675;
    QTest::newRow("dismiss distance") << 88.0 << 0.35;
    QTest::newRow("beyond") << 500.0 << 0.35;
}

void TestCardModel::opacity() {
    QFETCH(double, offset);
    QFETCH(double, opacity);
    QVERIFY(qFuzzyCompare(CaptureCardDrag::opacity(offset), opacity));
}

void TestCardModel::commits_data() {
    QTest::addColumn<double>("offset");
    QTest::addColumn<double>("velocity");
    QTest::addColumn<Corner>("corner");
    QTest::addColumn<bool>("commits");
    QTest::newRow("far enough at rest") << 88.0 << 0.0 << Corner::bottomRight << true;
    QTest::newRow("far enough left") << -88.0 << 0.0 << Corner::bottomLeft << true;
    QTest::newRow("shortest fling") << 18.0 << 1000.0 << Corner::bottomRight << true;
    QTest::newRow("fling too short") << 17.9 << 5000.0 << Corner::bottomRight << false;
    QTest::newRow("fling the wrong way") << 40.0 << -1500.0 << Corner::bottomRight << false;
    QTest::newRow("fling left") << -40.0 << -1500.0 << Corner::bottomLeft << true;
    QTest::newRow("too slow") << 40.0 << 999.0 << Corner::topRight << false;
}

void TestCardModel::commits() {
    QFETCH(double, offset);
    QFETCH(double, velocity);
    QFETCH(Corner, corner);
    QFETCH(bool, commits);
    QCOMPARE(CaptureCardDrag::commits(offset, velocity, corner), commits);
}

void TestCardModel::escapeDuration_data() {
    QTest::addColumn<double>("velocity");
    QTest::addColumn<double>("seconds");
    QTest::newRow("still") << 0.0 << 0.22;
    QTest::newRow("fling speed") << 1000.0 << 0.22;
    QTest::newRow("fling speed left") << -1000.0 << 0.22;
    QTest::newRow("between") << 2500.0 << 0.155;
    QTest::newRow("1500") << 1500.0 << 0.22 - 0.13 * 500 / 3000;
    QTest::newRow("fastest") << 4000.0 << 0.09;
    QTest::newRow("beyond") << -10000.0 << 0.09;
}

void TestCardModel::escapeDuration() {
    QFETCH(double, velocity);
    QFETCH(double, seconds);
    QVERIFY(qFuzzyCompare(CaptureCardDrag::escapeDuration(velocity), seconds));
}

void TestCardModel::staleVelocityCountsAsZero() {
    QCOMPARE(CaptureCardDrag::releaseVelocity(800, 0.08), 800.0);
    QCOMPARE(CaptureCardDrag::releaseVelocity(800, 0.081), 0.0);
}

void TestCardModel::revertsToFileDrag() {
    QVERIFY(CaptureCardDrag::revertsToFileDrag(-12, Corner::bottomRight));
    QVERIFY(!CaptureCardDrag::revertsToFileDrag(-11.9, Corner::bottomRight));
    QVERIFY(CaptureCardDrag::revertsToFileDrag(12, Corner::topLeft));
    QVERIFY(!CaptureCardDrag::revertsToFileDrag(-40, Corner::bottomLeft));
}

void TestCardModel::actionRowWidth() {
    QCOMPARE(CaptureCardMetrics::actionRowWidth(0), 0.0);
    QCOMPARE(CaptureCardMetrics::actionRowWidth(-3), 0.0);
    QCOMPARE(CaptureCardMetrics::actionRowWidth(1), 24.0);
    QCOMPARE(CaptureCardMetrics::actionRowWidth(6), 169.0);
    QCOMPARE(CaptureCardMetrics::actionRowWidth(7), 198.0);
}

void TestCardModel::stackFrameTakesFirstPresent() {
    const QRectF a(0, 0, 10, 10), b(1, 1, 10, 10), c(2, 2, 10, 10);
    QCOMPARE(captureStackFrame(a, b, c), a);
    QCOMPARE(captureStackFrame(std::nullopt, b, c), b);
    QCOMPARE(captureStackFrame(std::nullopt, std::nullopt, c), c);
    QVERIFY(!captureStackFrame(std::nullopt, std::nullopt, std::nullopt));
}

void TestCardModel::addingCopyTextClearsAudioFields() {
    int copies = 0;
    CaptureCardItem item;
    item.kind = CaptureCardItem::Kind::image;
    item.title = QStringLiteral("Shot.png");
    item.fileURL = QUrl::fromLocalFile(QStringLiteral("/tmp/Shot.png"));
    item.waveform = {0.2f, 0.9f};
    item.duration = 12;
    item.onCopy = [&copies] { ++copies; };
    int texts = 0;
    const CaptureCardItem copy = item.addingCopyText([&texts] { ++texts; }, {});
    QVERIFY(copy.waveform.isEmpty());
    QCOMPARE(copy.duration, 0.0);
    QCOMPARE(copy.title, item.title);
    QCOMPARE(copy.fileURL, item.fileURL);
    QVERIFY(!copy.onTranslate);
    QVERIFY(copy.onCopyText);
    copy.onCopyText();
    copy.onCopy();
    QCOMPARE(texts, 1);
    QCOMPARE(copies, 1);
}

void TestCardModel::timeText_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << QStringLiteral("0:00");
    QTest::newRow("negative") << -5.0 << QStringLiteral("0:00");
    QTest::newRow("rounded down") << 59.99 << QStringLiteral("0:59");
    QTest::newRow("75 s") << 75.0 << QStringLiteral("1:15");
    QTest::newRow("just under an hour") << 3599.9 << QStringLiteral("59:59");
    QTest::newRow("an hour") << 3600.0 << QStringLiteral("1:00:00");
    QTest::newRow("3725 s") << 3725.0 << QStringLiteral("1:02:05");
}

void TestCardModel::timeText() {
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(RecordingDestination::timeText(seconds), text);
}

QTEST_APPLESS_MAIN(TestCardModel)
#include "tst_card_model.moc"
