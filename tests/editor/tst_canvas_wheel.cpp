// The wheel and the pinch on the canvas: view zoom and its bounds, the host's region
// zoom, Ctrl-wheel opacity with its read-out and undo, leader width, tool and selection
// size, an open text field's size, and which pinches the canvas takes.
#include "CanvasTestSupport.h"
#include "annotation/ElementBounds.h"
#include "annotation/render/StepBadgeLabel.h"
#include "platform/fake/FakeWindowServer.h"
#include "shared/ui/PinchGestureRouter.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

namespace {

using Access = CanvasTestAccess;

void wheel(AnnotationCanvasView& canvas, QPoint pixelDelta, QPoint angleDelta,
           Qt::KeyboardModifiers modifiers = Qt::NoModifier, QPointF at = QPointF(400, 300)) {
    QWheelEvent event(at, canvas.mapToGlobal(at), pixelDelta, angleDelta, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&canvas, &event);
    QVERIFY(event.isAccepted());
}

void notch(AnnotationCanvasView& canvas, int notches = 1, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           QPointF at = QPointF(400, 300)) {
    wheel(canvas, QPoint(), QPoint(0, 120 * notches), modifiers, at);
}

std::unique_ptr<QNativeGestureEvent> pinch(QPointF global, double magnification,
                                           Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    auto event =
        std::make_unique<QNativeGestureEvent>(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(),
                                              2, global, global, global, magnification, QPointF());
    event->setModifiers(modifiers);
    return event;
}

AnnotationElement rectangleAt(QRectF rect) {
    return editorRect(AnnotationKind::rectangle(), rect);
}

} // namespace

class TestCanvasWheel : public QObject {
    Q_OBJECT
private slots:
    void viewZoom_data() {
        QTest::addColumn<double>("startZoom");
        QTest::addColumn<QPoint>("pixelDelta");
        QTest::addColumn<QPoint>("angleDelta");
        QTest::addColumn<int>("events");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<double>("zoom");
        QTest::newRow("precise 10 points in") << 1.0 << QPoint(0, 10) << QPoint() << 1 << false << 1.04;
        QTest::newRow("precise 10 points out") << 2.0 << QPoint(0, -10) << QPoint() << 1 << false << 1.92;
        QTest::newRow("never below 1") << 1.0 << QPoint(0, -10) << QPoint() << 1 << false << 1.0;
        QTest::newRow("horizontal when no vertical")
            << 1.0 << QPoint(10, 0) << QPoint() << 1 << false << 1.04;
        QTest::newRow("notch is a whole step") << 1.0 << QPoint() << QPoint(0, 120) << 1 << false << 1.04;
        QTest::newRow("shift leaves the zoom step") << 1.0 << QPoint(0, 10) << QPoint() << 1 << true << 1.04;
        QTest::newRow("never above 6") << 1.0 << QPoint() << QPoint(0, 1200) << 20 << false << 6.0;
        QTest::newRow("far out stops at 1") << 6.0 << QPoint() << QPoint(0, -1200) << 20 << false << 1.0;
        QTest::newRow("no delta changes nothing") << 2.0 << QPoint() << QPoint() << 1 << false << 2.0;
    }
    void viewZoom() {
        QFETCH(double, startZoom);
        QFETCH(QPoint, pixelDelta);
        QFETCH(QPoint, angleDelta);
        QFETCH(int, events);
        QFETCH(bool, shift);
        QFETCH(double, zoom);
        CanvasFixture f;
        f.controller->setTool(AnnotationTool::select);
        Access::zoomScale(*f.canvas) = startZoom;
        for (int i = 0; i < events; ++i)
            wheel(*f.canvas, pixelDelta, angleDelta, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(f.canvas->zoomScale(), zoom);
        QVERIFY(!f.controller->canUndo());
    }

    void regionZoomGetsTheUnscaledStep() {
        CanvasFixture f;
        f.controller->setTool(AnnotationTool::select);
        QList<double> steps;
        f.canvas->onRegionZoom = [&](double d) { steps.append(d); };
        notch(*f.canvas, 1, Qt::ShiftModifier);
        wheel(*f.canvas, QPoint(0, -20), QPoint());
        QCOMPARE(steps, (QList<double>{1.0, -2.0}));
        QCOMPARE(f.canvas->zoomScale(), 1.0);
    }

    void sizeGoesToToolOrSelection_data() {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<double>("toolChange"); // of the tool's width, after one notch
        QTest::addColumn<double>("elementChange");
        QTest::newRow("arrow tool, nothing selected") << "arrow" << false << false << 1.0 << 0.0;
        QTest::newRow("shift turns ten times as far") << "arrow" << false << true << 10.0 << 0.0;
        QTest::newRow("selection before tool") << "arrow" << true << false << 0.0 << 1.0;
        QTest::newRow("selection with shift") << "select" << true << true << 0.0 << 10.0;
    }
    void sizeGoesToToolOrSelection() {
        QFETCH(QString, tool);
        QFETCH(bool, selected);
        QFETCH(bool, shift);
        QFETCH(double, toolChange);
        QFETCH(double, elementChange);
        const auto box = rectangleAt(QRectF(600, 400, 100, 80));
        CanvasFixture f({box});
        f.controller->setTool(*fromRawValue<AnnotationTool>(tool));
        if (selected)
            f.select({box.id});
        const double toolWidth = f.controller->lineWidth();
        notch(*f.canvas, 1, shift ? Qt::ShiftModifier : Qt::NoModifier);
        if (!selected)
            QCOMPARE(f.controller->lineWidth(), toolWidth + toolChange);
        QCOMPARE(f.controller->document().elements.first().style.lineWidth,
                 box.style.lineWidth + elementChange);
        QCOMPARE(f.canvas->zoomScale(), 1.0);
    }

    void ctrlWheelTurnsOpacityAsOneUndoStep() {
        const auto box = rectangleAt(QRectF(350, 250, 100, 100));
        CanvasFixture f({box});
        // Nothing hovered: the selection is the target.
        f.select({box.id});
        notch(*f.canvas, -1, Qt::ControlModifier);
        QCOMPARE(Access::readoutText(*f.canvas), QStringLiteral("97%"));
        notch(*f.canvas, -4, Qt::ControlModifier | Qt::ShiftModifier); // 40 steps of 0.03: down to 0
        QCOMPARE(f.controller->document().elements.first().style.opacity, 0.0);
        QCOMPARE(Access::readoutText(*f.canvas), QStringLiteral("0%"));
        f.editor.clock->advance(AnnotationCanvasView::opacityReadoutSeconds + 0.01);
        QCOMPARE(Access::readoutText(*f.canvas), std::nullopt);
        f.editor.clock->advance(AnnotationEditorController::burstSeconds);
        QVERIFY(f.controller->canUndo());
        f.controller->performUndo();
        QCOMPARE(f.controller->document().elements.first().style.opacity, 1.0);
        QVERIFY(!f.controller->canUndo());
    }

    void ctrlWheelOverNothingChangesNothing() {
        const auto box = rectangleAt(QRectF(10, 10, 50, 50));
        CanvasFixture f({box});
        f.controller->setTool(AnnotationTool::select);
        notch(*f.canvas, 2, Qt::ControlModifier);
        QCOMPARE(f.controller->document().elements.first().style.opacity, 1.0);
        QCOMPARE(Access::readoutText(*f.canvas), std::nullopt);
        QCOMPARE(f.canvas->zoomScale(), 1.0);
    }

    void ctrlWheelWithAnOpenFieldSizesTheText() {
        const auto box = rectangleAt(QRectF(350, 250, 100, 100));
        CanvasFixture f({box});
        Access::hoveredID(*f.canvas) = box.id;
        auto* field = Access::openTextField(*f.canvas, QPointF(100, 100), "words");
        const double before = f.controller->textFontSize();
        const double fieldBefore = field->editor()->fontSize();
        const double widthBefore = field->frame().width();
        notch(*f.canvas, 3, Qt::ControlModifier);
        QCOMPARE(f.controller->textFontSize(), before + 6);
        QCOMPARE(f.controller->document().elements.first().style.opacity, 1.0);
        QCOMPARE(field->editor()->fontSize(), before + 6);
        QVERIFY(field->editor()->fontSize() > fieldBefore);
        // The field is refitted to the larger text.
        QVERIFY(field->frame().width() > widthBefore);
        QCOMPARE(Access::readoutText(*f.canvas), std::nullopt);
    }

    void badgeRadiusNeverBelowTwelve() {
        CanvasFixture f;
        f.controller->setTool(AnnotationTool::stepBadge);
        auto* field = Access::openField(*f.canvas, Access::InlineKind::stepBadge, QPointF(200, 200), "7", 20,
                                        RGBAColor::Palette::red, std::nullopt, 20);
        notch(*f.canvas, -100);
        QCOMPARE(Access::inlineBadgeRadius(*f.canvas), 12.0);
        QVERIFY(field->editor()->font().bold());
        QCOMPARE(field->editor()->fontSize(), StepBadgeLabel::fittedFontSize("7", 12));
        notch(*f.canvas, 20);
        QVERIFY(Access::inlineBadgeRadius(*f.canvas) > 12);
    }

    // A badge's radius is its font size, at least 12: the size the controller returns for a
    // badge being edited is that radius before the floor, and the field's radius, the
    // drawn disc and the fitted label all agree after every step.
    void badgeFieldFollowsTheDrawnRadius_data() {
        QTest::addColumn<double>("fontSize");
        QTest::addColumn<int>("notches");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("radius");
        QTest::newRow("grows by 2 a notch") << 24.0 << 1 << 26.0 << 26.0;
        QTest::newRow("shrinks by 2 a notch") << 30.0 << -2 << 26.0 << 26.0;
        QTest::newRow("small badge, size below the disc floor") << 8.0 << 1 << 10.0 << 12.0;
        QTest::newRow("down to the disc floor") << 13.0 << -1 << 11.0 << 12.0;
        QTest::newRow("size floor") << 11.0 << -3 << 10.0 << 12.0;
        QTest::newRow("size ceiling") << 199.0 << 3 << 200.0 << 200.0;
    }
    void badgeFieldFollowsTheDrawnRadius() {
        QFETCH(double, fontSize);
        QFETCH(int, notches);
        QFETCH(double, size);
        QFETCH(double, radius);
        auto badge = editorElement(AnnotationKind::stepBadge("4"), Geometry::point(QPointF(400, 300)));
        badge.style.fontSize = fontSize;
        CanvasFixture f({badge});
        const auto request = f.controller->textEditing().beginBadgeEdit(badge.id);
        QVERIFY(request);
        QCOMPARE(request->radius, std::max(fontSize, 12.0));
        auto* field =
            Access::openField(*f.canvas, Access::InlineKind::stepBadge, request->center, request->text,
                              StepBadgeLabel::fittedFontSize(request->text, request->radius),
                              RGBAColor::Palette::white, std::nullopt, request->radius);
        notch(*f.canvas, notches);
        const auto edited = f.controller->session().element(badge.id);
        QCOMPARE(edited->style.fontSize, size);
        QCOMPARE(Access::inlineBadgeRadius(*f.canvas), radius);
        QCOMPARE(ElementBounds::visualBox(*edited).width() / 2, radius);
        QCOMPARE(field->editor()->fontSize(), StepBadgeLabel::fittedFontSize("4", radius));
    }

    void wheelOverLeaderWidensIt() {
        auto callout = editorElement(AnnotationKind::text("note"), Geometry::point(QPointF(100, 100)));
        callout.style.leaderTip = QPointF(500, 400);
        CanvasFixture f({callout});
        f.select({callout.id});
        const double fontSize = callout.style.fontSize;
        notch(*f.canvas, 2, Qt::NoModifier, QPointF(400, 325));
        const auto& after = f.controller->document().elements.first().style;
        QVERIFY(after.leaderWidth.has_value());
        QCOMPARE(after.fontSize, fontSize);
        // Away from the leader the same wheel sizes the text.
        notch(*f.canvas, 1, Qt::NoModifier, QPointF(700, 100));
        QCOMPARE(f.controller->document().elements.first().style.fontSize, fontSize + 2);
    }

    void pinchTakenOnlyWhereTheCanvasIsOnTop_data() {
        QTest::addColumn<QString>("front"); // the topmost window at the pointer
        QTest::addColumn<QPointF>("at");    // in the canvas
        QTest::addColumn<bool>("taken");
        QTest::newRow("own window in front") << "own" << QPointF(400, 300) << true;
        QTest::newRow("another window covers it") << "other" << QPointF(400, 300) << false;
        QTest::newRow("no window there") << "none" << QPointF(400, 300) << false;
        QTest::newRow("outside the canvas") << "own" << QPointF(900, 300) << false;
    }
    void pinchTakenOnlyWhereTheCanvasIsOnTop() {
        QFETCH(QString, front);
        QFETCH(QPointF, at);
        QFETCH(bool, taken);
        ScopedBackend<WindowServer, FakeWindowServer> windows;
        CanvasFixture f;
        f.controller->setTool(AnnotationTool::arrow);
        f.canvas->show();
        const QPointF global = f.canvas->mapToGlobal(at);
        const QRectF screen(f.canvas->mapToGlobal(QPointF(-100, -100)), QSizeF(2000, 2000));
        QList<WindowListEntry> list;
        if (front == "other")
            list.append(WindowListEntry{4242, 0, 1, 1.0, screen});
        if (front != "none")
            list.append(WindowListEntry{qint64(f.canvas->window()->winId()), 0, 1, 1.0, screen});
        windows->setWindowList(list);
        const double width = f.controller->lineWidth();
        auto event = pinch(global, 0.05);
        QCOMPARE(f.pinches.offer(*event), taken);
        QCOMPARE(f.controller->lineWidth(), taken ? width + 1 : width);
    }

    void pinchAdjustsButNeverZooms() {
        ScopedBackend<WindowServer, FakeWindowServer> windows;
        const auto box = rectangleAt(QRectF(350, 250, 100, 100));
        CanvasFixture f({box});
        f.controller->setTool(AnnotationTool::select);
        f.canvas->show();
        const QPointF global = f.canvas->mapToGlobal(QPointF(400, 300));
        windows->setWindowList({WindowListEntry{qint64(f.canvas->window()->winId()), 0, 1, 1.0,
                                                QRectF(global - QPointF(500, 500), QSizeF(1000, 1000))}});
        auto zoom = pinch(global, 0.5);
        QVERIFY(!Access::routeMagnify(*f.canvas, *zoom));
        QCOMPARE(f.canvas->zoomScale(), 1.0);

        Access::hoveredID(*f.canvas) = box.id;
        auto opacity = pinch(global, -0.05, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(Access::routeMagnify(*f.canvas, *opacity));
        QCOMPARE(f.controller->document().elements.first().style.opacity, 0.7);
        QCOMPARE(Access::readoutText(*f.canvas), QStringLiteral("70%"));
    }
};

QTEST_MAIN(TestCanvasWheel)
#include "tst_canvas_wheel.moc"
