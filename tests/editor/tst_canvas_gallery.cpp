// Renders the canvas in each of its chrome states to PNG files under the build folder
// (canvas-gallery/ beside this test), for a person to look at; each state is also checked
// to differ from the plain canvas where it should.
#include "CanvasTestSupport.h"

#include "annotation/render/StepBadgeLabel.h"

#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QTest>

namespace {

using Access = CanvasTestAccess;

AnnotationDocument screenshotLikeDocument(QList<AnnotationElement> elements) {
    QImage base(1200, 800, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&base);
    QLinearGradient gradient(0, 0, 1200, 800);
    gradient.setColorAt(0, QColor(70, 110, 160));
    gradient.setColorAt(1, QColor(220, 200, 170));
    painter.fillRect(base.rect(), gradient);
    painter.fillRect(QRect(80, 80, 500, 320), QColor(245, 245, 245));
    painter.fillRect(QRect(80, 80, 500, 36), QColor(200, 200, 205));
    painter.end();
    return AnnotationDocument(base, 2.0, std::nullopt, std::move(elements));
}

AnnotationElement styled(AnnotationElement element, std::function<void(AnnotationStyle&)> change) {
    change(element.style);
    return element;
}

} // namespace

class TestCanvasGallery : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void states_data();
    void states();

private:
    QDir folder_;
};

void TestCanvasGallery::initTestCase() {
    folder_ = QDir(QCoreApplication::applicationDirPath());
    QVERIFY(folder_.mkpath(QStringLiteral("canvas-gallery")));
    QVERIFY(folder_.cd(QStringLiteral("canvas-gallery")));
}

using Setup = std::function<void(CanvasFixture&, QList<AnnotationElement>&)>;
Q_DECLARE_METATYPE(Setup)

void TestCanvasGallery::states_data() {
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<bool>("chrome"); // whether the state must add something to the plain canvas

    QTest::newRow("no-selection") << Setup([](CanvasFixture&, QList<AnnotationElement>&) {}) << false;
    QTest::newRow("selected-rect") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[0].id});
    }) << true;
    QTest::newRow("rotated-rect-with-rotate-zones")
        << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) { f.select({e[1].id}); }) << true;
    QTest::newRow("hovered-handle") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[0].id});
        Access::selectedRectHovered(*f.canvas) = true;
        Access::hoveredHandle(*f.canvas) = Handle::rect(RectHandle::bottomRight);
    }) << true;
    QTest::newRow("hovered-element") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        Access::hoveredID(*f.canvas) = e[2].id;
    }) << true;
    QTest::newRow("arrow-with-bend-handle") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[3].id});
        Access::hoveredHandle(*f.canvas) = Handle::curveMid();
    }) << true;
    QTest::newRow("text-with-frame") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[4].id});
    }) << true;
    QTest::newRow("text-being-typed") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        QVERIFY(f.controller->textEditing().beginTextEdit(e[4].id));
        const auto anchor = e[4].geometry.asPoint();
        Access::caretAtEnd(Access::openField(*f.canvas, Access::InlineKind::text, *anchor,
                                             QStringLiteral("Look here, typed"), e[4].style.fontSize,
                                             e[4].style.strokeColor, e[4].style));
    }) << true;
    // Inline fields as they show while typing.
    auto effects = [](AnnotationStyle style) {
        style.textOutline = true;
        style.shadow = true;
        style.shadowRadius = 6;
        return style;
    };
    QTest::newRow("field-text-outline-shadow")
        << Setup([effects](CanvasFixture& f, QList<AnnotationElement>& e) {
               Access::caretAtEnd(Access::openField(*f.canvas, Access::InlineKind::text, QPointF(160, 560),
                                                    QStringLiteral("Outline and shadow"), 48,
                                                    RGBAColor::Palette::red, effects(e[4].style)));
           })
        << true;
    QTest::newRow("field-two-lines") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        Access::caretAtEnd(Access::openField(*f.canvas, Access::InlineKind::text, QPointF(160, 560),
                                             QStringLiteral("First line\nand the second one"), 48,
                                             RGBAColor::Palette::red, e[4].style));
    }) << true;
    QTest::newRow("field-text-tilted") << Setup([effects](CanvasFixture& f, QList<AnnotationElement>& e) {
        AnnotationStyle style = effects(e[4].style);
        style.rotation = 20;
        Access::caretAtEnd(Access::openField(*f.canvas, Access::InlineKind::text, QPointF(160, 520),
                                             QStringLiteral("Turned text"), 48, RGBAColor::Palette::red,
                                             style));
    }) << true;
    QTest::newRow("field-watermark-tilted") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[6].id});
        const auto request = f.controller->textEditing().beginWatermarkEdit(std::nullopt);
        Access::caretAtEnd(Access::openWatermarkField(*f.canvas, request.text, request.fontSize));
    }) << true;
    QTest::newRow("field-step-badge") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        const auto request = f.controller->textEditing().beginBadgeEdit(e[7].id);
        QVERIFY(request);
        Access::caretAtEnd(Access::openField(*f.canvas, Access::InlineKind::stepBadge, request->center,
                                             request->text,
                                             StepBadgeLabel::fittedFontSize(request->text, request->radius),
                                             RGBAColor::Palette::white, std::nullopt, request->radius));
    }) << true;
    QTest::newRow("multi-selection") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[0].id, e[3].id, e[2].id});
    }) << true;
    QTest::newRow("magnifier-hovered") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[5].id});
        Access::selectedRectHovered(*f.canvas) = true;
        Access::hoveredHandle(*f.canvas) = Handle::lensPan();
    }) << true;
    QTest::newRow("magnifier-dial-drag") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        f.select({e[5].id});
        Access::draggingLensDial(*f.canvas) = true;
        Access::dialStartZoom(*f.canvas) = 2;
    }) << true;
    QTest::newRow("watermark-selected")
        << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) { f.select({e[6].id}); }) << true;
    QTest::newRow("crop") << Setup([](CanvasFixture& f, QList<AnnotationElement>&) {
        f.canvas->setCropRegionMode(true);
        f.canvas->setCropRectFromViewRect(QRectF(60, 40, 360, 240));
        f.canvas->setCropRegionMode(false);
    }) << true;
    QTest::newRow("opacity-pill") << Setup([](CanvasFixture& f, QList<AnnotationElement>&) {
        Access::showOpacityReadout(*f.canvas, 0.65, QPointF(300, 200));
    }) << true;
    QTest::newRow("zoomed-2x-selected-rect") << Setup([](CanvasFixture& f, QList<AnnotationElement>& e) {
        Access::zoomScale(*f.canvas) = 2;
        f.select({e[0].id});
    }) << true;
}

void TestCanvasGallery::states() {
    QFETCH(Setup, setup);
    QFETCH(bool, chrome);

    QList<AnnotationElement> elements{
        editorRect(AnnotationKind::rectangle(), QRectF(120, 160, 360, 180)),
        styled(editorRect(AnnotationKind::ellipse(), QRectF(700, 120, 300, 160)),
               [](AnnotationStyle& s) { s.rotation = 30; }),
        styled(editorRect(AnnotationKind::rectangle(), QRectF(650, 450, 200, 120)),
               [](AnnotationStyle& s) { s.strokeColor = RGBAColor::Palette::yellow; }),
        styled(editorElement(AnnotationKind::arrow(), Geometry::segment({150, 650}, {550, 520})),
               [](AnnotationStyle& s) {
                   s.lineWidth = 12;
                   s.curvature = 0.3;
               }),
        styled(editorElement(AnnotationKind::text(QStringLiteral("Look here")), Geometry::point({160, 420})),
               [](AnnotationStyle& s) { s.fontSize = 48; }),
        editorRect(AnnotationKind::magnifier(), QRectF(900, 480, 220, 220)),
        styled(editorElement(AnnotationKind::watermark(QStringLiteral("CONFIDENTIAL")),
                             Geometry::rect({0, 0, 1200, 800})),
               [](AnnotationStyle& s) {
                   s.fontSize = 60;
                   s.opacity = 0.25;
               }),
        editorElement(AnnotationKind::stepBadge(QStringLiteral("12")), Geometry::point({1060, 330})),
    };
    CanvasFixture f(screenshotLikeDocument(elements), QSize(600, 400));
    const QImage plain = f.render();

    setup(f, elements);
    QImage image = f.render();
    if (QString(QTest::currentDataTag()).startsWith(QLatin1String("rotated"))) {
        // Tint where a press would start a rotation, to see the zones beside the corners.
        QPainter painter(&image);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                if (Access::rotateZoneHit(*f.canvas, QPointF(x + 0.5, y + 0.5)))
                    painter.fillRect(QRect(x, y, 1, 1), QColor(255, 0, 255, 110));
            }
        }
    }
    const QString path =
        folder_.filePath(QString::fromLatin1(QTest::currentDataTag()) + QStringLiteral(".png"));
    QVERIFY(image.save(path));
    qInfo("%s", qPrintable(path));
    QCOMPARE(!differenceBounds(plain, image).isEmpty(), chrome);
}

QTEST_MAIN(TestCanvasGallery)
#include "tst_canvas_gallery.moc"
