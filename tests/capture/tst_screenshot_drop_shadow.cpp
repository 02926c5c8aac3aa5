// The drop-shadow setting of fresh screenshots: the stored switch, the deliveries it
// applies to, the scale its shadow is drawn at, and the decoration of PNG data.
#include "annotation/render/DropShadowDecorator.h"
#include "capture/screenshot/ScreenshotDropShadow.h"
#include "platform/fake/FakeScreens.h"
#include "support/ScopedOverrides.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QTest>
#include <algorithm>
#include <cmath>

using OptionalRect = std::optional<QRectF>;
Q_DECLARE_METATYPE(AnnotationAction)
Q_DECLARE_METATYPE(OptionalRect)
Q_DECLARE_METATYPE(QList<ScreenDescription>)

class TestScreenshotDropShadow : public QObject {
    Q_OBJECT
private slots:
    void setting();
    void applies_data();
    void applies();
    void backingScale_data();
    void backingScale();
    void decorate();
};

void TestScreenshotDropShadow::setting() {
    ScopedPreferencesStore defaults;
    QVERIFY(!ScreenshotDropShadow::isEnabled(*defaults));
    ScreenshotDropShadow::setEnabled(true, *defaults);
    QCOMPARE(defaults->storedObjectForKey(QStringLiteral("screenshotDropShadow")), QVariant(true));
    QVERIFY(ScreenshotDropShadow::isEnabled(*defaults));
    // Read afresh each time: a change by another writer counts at once.
    defaults->setBool(QStringLiteral("screenshotDropShadow"), false);
    QVERIFY(!ScreenshotDropShadow::isEnabled(*defaults));
}

void TestScreenshotDropShadow::applies_data() {
    QTest::addColumn<AnnotationAction>("action");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("fresh");
    QTest::addColumn<bool>("expected");
    using A = AnnotationAction;
    QTest::newRow("copy") << A::copy << true << true << true;
    QTest::newRow("save") << A::save << true << true << true;
    QTest::newRow("pin never") << A::pin << true << true << false;
    QTest::newRow("save, not fresh") << A::save << true << false << false;
    QTest::newRow("copy, switched off") << A::copy << false << true << false;
}

void TestScreenshotDropShadow::applies() {
    QFETCH(AnnotationAction, action);
    QFETCH(bool, enabled);
    QFETCH(bool, fresh);
    QFETCH(bool, expected);
    QCOMPARE(ScreenshotDropShadow::applies(action, enabled, fresh), expected);
}

void TestScreenshotDropShadow::backingScale_data() {
    QTest::addColumn<QList<ScreenDescription>>("screens");
    QTest::addColumn<OptionalRect>("rect");
    QTest::addColumn<double>("expected");
    // The primary display at 1×, a second one to its right at 2× (listed after it), and
    // a third to the left at 1.5× listed before the second.
    const auto primary = FakeScreens::display(QRectF(0, 0, 1440, 900), 0, 0, 1);
    const auto right = FakeScreens::display(QRectF(1440, 0, 1920, 1080), 0, 0, 2);
    const auto left = FakeScreens::display(QRectF(-1280, 0, 1280, 1024), 0, 0, 1.5);
    const QList<ScreenDescription> three{primary, left, right};
    QTest::newRow("on the second display") << three << OptionalRect(QRectF(1600, 100, 300, 200)) << 2.0;
    QTest::newRow("straddling: first listed wins")
        << three << OptionalRect(QRectF(1300, 100, 300, 200)) << 1.0;
    QTest::newRow("straddling left and primary")
        << QList{right, left, primary} << OptionalRect(QRectF(-100, 100, 300, 200)) << 1.5;
    QTest::newRow("on no display: main display")
        << QList{right, primary} << OptionalRect(QRectF(0, 5000, 10, 10)) << 2.0;
    QTest::newRow("no rectangle: main display") << three << OptionalRect() << 1.0;
    QTest::newRow("no display at all")
        << QList<ScreenDescription>{} << OptionalRect(QRectF(0, 0, 10, 10)) << 2.0;
}

void TestScreenshotDropShadow::backingScale() {
    QFETCH(QList<ScreenDescription>, screens);
    QFETCH(OptionalRect, rect);
    QFETCH(double, expected);
    const FakeScreens fake(screens);
    QCOMPARE(ScreenshotDropShadow::backingScaleForCaptureAt(rect, fake), expected);
}

void TestScreenshotDropShadow::decorate() {
    QImage shot(120, 80, QImage::Format_ARGB32_Premultiplied);
    shot.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(shot.save(&buffer, "PNG"));

    const auto decorated = ScreenshotDropShadow::decorate(shot, 2);
    QVERIFY(decorated);
    const QImage& result = *decorated;
    QVERIFY(result.width() > shot.width() && result.height() > shot.height());
    // Transparent margins round the picture, which is kept inside.
    QCOMPARE(qAlpha(result.pixel(0, 0)), 0);
    QVERIFY(result.hasAlphaChannel());

    // The same picture as the decoration of the encoded capture, to the rounding of
    // straight alpha.
    const QImage viaPNG =
        QImage::fromData(DropShadowDecorator::decoratePNG(png, 2, DropShadowDecorator::Style::screenshot()),
                         "PNG")
            .convertToFormat(QImage::Format_ARGB32);
    const QImage straight = result.convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(straight.size(), viaPNG.size());
    int largest = 0;
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb a = straight.pixel(x, y), b = viaPNG.pixel(x, y);
            if (qAlpha(a) == 0 && qAlpha(b) == 0)
                continue;
            largest = std::max({largest, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
        }
    QVERIFY2(largest <= 1, qPrintable(QString::number(largest)));

    QVERIFY(!ScreenshotDropShadow::decorate(QImage(), 2));
}

QTEST_MAIN(TestScreenshotDropShadow)
#include "tst_screenshot_drop_shadow.moc"
