#include "app/settingspages/EffectColorSwatches.h"
#include "support/FakePlatform.h"

#include <QTest>

// The recording page's colour strip over the fake defaults store.
class TestEffectColorSwatches : public QObject {
    Q_OBJECT
private slots:
    void startsFromTheStore_data();
    void startsFromTheStore();
    void clickingStoresAndMovesTheRing();
};

namespace {
QList<EffectColor> ringed(const EffectColorSwatches& strip) {
    QList<EffectColor> colors;
    for (EffectColorSwatch* swatch : strip.swatches())
        if (swatch->isRinged())
            colors.append(swatch->color());
    return colors;
}
} // namespace

void TestEffectColorSwatches::startsFromTheStore_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<EffectColor>("selection");
    QTest::newRow("nothing stored") << QString() << EffectColor::yellow;
    QTest::newRow("purple is no choice") << "purple" << EffectColor::yellow;
    QTest::newRow("blue") << "blue" << EffectColor::blue;
}

void TestEffectColorSwatches::startsFromTheStore() {
    QFETCH(QString, stored);
    QFETCH(EffectColor, selection);
    FakePlatform fakes;
    fakes.install();
    if (!stored.isEmpty())
        fakes.preferences->setString("recording.effects.color", stored);
    std::unique_ptr<EffectColorSwatches> strip(EffectColorSwatches::forRecording(*fakes.preferences));
    QCOMPARE(strip->selection(), selection);
    QCOMPARE(ringed(*strip), QList<EffectColor>{selection});
    QCOMPARE(strip->swatches().size(), 5);
    QCOMPARE(strip->swatches().last()->toolTip(), QStringLiteral("White"));
    QCOMPARE(strip->swatches().last()->outlineOpacity(), 0.25);
    QCOMPARE(strip->swatches().first()->outlineOpacity(), 0.12);
}

void TestEffectColorSwatches::clickingStoresAndMovesTheRing() {
    FakePlatform fakes;
    fakes.install();
    fakes.preferences->setString("presentation.effects.color", "green");
    std::unique_ptr<EffectColorSwatches> strip(EffectColorSwatches::forRecording(*fakes.preferences));
    strip->resize(strip->sizeHint());
    strip->show();
    QCOMPARE(strip->swatches().at(1)->size(), QSize(24, 24));
    EffectColorSwatch* red = strip->swatches().at(1);
    QTest::mouseClick(red, Qt::LeftButton, {}, red->rect().center());
    QCOMPARE(fakes.preferences->stringForKey("recording.effects.color"), std::optional<QString>("red"));
    QCOMPARE(ringed(*strip), QList<EffectColor>{EffectColor::red});
    // The presentation colour is its own.
    QCOMPARE(fakes.preferences->stringForKey("presentation.effects.color"), std::optional<QString>("green"));
    // The same colour again is stored again.
    fakes.preferences->removeObject("recording.effects.color");
    QTest::mouseClick(red, Qt::LeftButton, {}, red->rect().center());
    QCOMPARE(fakes.preferences->stringForKey("recording.effects.color"), std::optional<QString>("red"));
    // A click in the corner, outside the circle, picks nothing.
    EffectColorSwatch* blue = strip->swatches().at(3);
    QTest::mouseClick(blue, Qt::LeftButton, {}, QPoint(1, 1));
    QCOMPARE(strip->selection(), EffectColor::red);
}

QTEST_MAIN(TestEffectColorSwatches)
#include "tst_effect_color_swatches.moc"
