// The process-wide pinch router: owners held weakly, pinches offered in order until one
// is taken, and the application listened to only while someone is registered.
#include "shared/ui/PinchGestureRouter.h"

#include <QApplication>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWidget>
#include <memory>

namespace {

QNativeGestureEvent pinch(Qt::NativeGestureType type = Qt::ZoomNativeGesture, double value = 0.1) {
    return QNativeGestureEvent(type, QPointingDevice::primaryPointingDevice(), 2, QPointF(5, 5),
                               QPointF(5, 5), QPointF(5, 5), value, QPointF());
}

// Counts what reaches it, so that a consumed pinch can be told from one passed on.
class GestureTarget : public QWidget {
public:
    int gestures = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::NativeGesture)
            ++gestures;
        return QWidget::event(event);
    }
};

} // namespace

class TestPinchGestureRouter : public QObject {
    Q_OBJECT
private slots:
    void offeredInOrderUntilTaken();
    void deadOwnersAreSkipped();
    void registeringAgainReplaces();
    void listensOnlyWhileSomeoneIsRegistered();
    void applicationPinchesAreRouted();
};

void TestPinchGestureRouter::offeredInOrderUntilTaken() {
    PinchGestureRouter router;
    QObject first, second, third;
    QStringList calls;
    router.registerOwner(&first, [&](QNativeGestureEvent& e) {
        calls << QStringLiteral("first %1").arg(e.value());
        return false;
    });
    router.registerOwner(&second, [&](QNativeGestureEvent&) {
        calls << QStringLiteral("second");
        return true;
    });
    router.registerOwner(&third, [&](QNativeGestureEvent&) {
        calls << QStringLiteral("third");
        return true;
    });
    auto event = pinch(Qt::ZoomNativeGesture, 0.25);
    QVERIFY(router.offer(event));
    QCOMPARE(calls, (QStringList{QStringLiteral("first 0.25"), QStringLiteral("second")}));

    router.unregisterOwner(&second);
    calls.clear();
    QVERIFY(router.offer(event));
    QCOMPARE(calls, (QStringList{QStringLiteral("first 0.25"), QStringLiteral("third")}));
    router.unregisterOwner(&first);
    router.unregisterOwner(&third);
}

void TestPinchGestureRouter::deadOwnersAreSkipped() {
    PinchGestureRouter router;
    int calls = 0;
    auto owner = std::make_unique<QObject>();
    const QObject* key = owner.get();
    router.registerOwner(owner.get(), [&](QNativeGestureEvent&) { return ++calls, true; });
    owner.reset();
    auto event = pinch();
    QVERIFY(!router.offer(event));
    QCOMPARE(calls, 0);
    QVERIFY(!router.isRegistered(key));
    QVERIFY(!router.isListening());
}

void TestPinchGestureRouter::registeringAgainReplaces() {
    PinchGestureRouter router;
    QObject owner;
    QStringList calls;
    router.registerOwner(&owner, [&](QNativeGestureEvent&) { return calls << "old", false; });
    router.registerOwner(&owner, [&](QNativeGestureEvent&) { return calls << "new", false; });
    auto event = pinch();
    QVERIFY(!router.offer(event));
    QCOMPARE(calls, QStringList{"new"});
    router.unregisterOwner(&owner);
    QVERIFY(!router.isRegistered(&owner));
}

void TestPinchGestureRouter::listensOnlyWhileSomeoneIsRegistered() {
    PinchGestureRouter router;
    QVERIFY(!router.isListening());
    QObject a, b;
    router.registerOwner(&a, [](QNativeGestureEvent&) { return false; });
    router.registerOwner(&b, [](QNativeGestureEvent&) { return false; });
    QVERIFY(router.isListening());
    router.unregisterOwner(&a);
    QVERIFY(router.isListening());
    router.unregisterOwner(&b);
    QVERIFY(!router.isListening());
}

void TestPinchGestureRouter::applicationPinchesAreRouted() {
    PinchGestureRouter router;
    GestureTarget target;
    QObject owner;
    bool take = true;
    int offered = 0;
    router.registerOwner(&owner, [&](QNativeGestureEvent&) { return ++offered, take; });

    auto zoom = pinch();
    QCoreApplication::sendEvent(&target, &zoom);
    QCOMPARE(offered, 1);
    QCOMPARE(target.gestures, 0); // taken before it reached the widget

    take = false;
    QCoreApplication::sendEvent(&target, &zoom);
    QCOMPARE(offered, 2);
    QCOMPARE(target.gestures, 1);

    // Only pinches are offered.
    auto rotate = pinch(Qt::RotateNativeGesture);
    QCoreApplication::sendEvent(&target, &rotate);
    QCOMPARE(offered, 2);

    router.unregisterOwner(&owner);
    QCoreApplication::sendEvent(&target, &zoom);
    QCOMPARE(offered, 2);
}

QTEST_MAIN(TestPinchGestureRouter)
#include "tst_pinch_gesture_router.moc"
