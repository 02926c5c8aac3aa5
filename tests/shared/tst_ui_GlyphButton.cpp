// The adjustable glyph button: clicks, drags, wheel and keys, the hover delay and the
// keyboard it borrows while the pointer rests on it.
#include "UiTestSupport.h"
#include "shared/ui/AdjustableGlyphButton.h"
#include "shared/ui/AnnotationTooltip.h"

#include <QApplication>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

namespace {
// One pointer step: press, move to, release, with the offset from the button's centre.
struct PointerStep {
    enum Kind { press, move, release } kind;
    QPointF offset;
    bool shift = false;
};

struct WheelStep {
    QPoint pixels;
    QPoint angle;
    bool shift = false;
};
} // namespace
Q_DECLARE_METATYPE(QList<PointerStep>)
Q_DECLARE_METATYPE(QList<WheelStep>)

namespace {
// A window holding a line edit, a push button and the glyph button; the calls the
// button makes are logged as words ("toggle", "adjust 1", "reset", "vector 8,12").
struct GlyphFixture {
    ScopedManualScheduler clock;
    AnnotationTooltip tip{Platform::screens()};
    QWidget window;
    QLineEdit* field = new QLineEdit(&window);
    QPushButton* other = new QPushButton(QStringLiteral("Other"), &window);
    AdjustableGlyphButton* button;
    QStringList log;
    std::optional<QString> value;
    std::optional<QString> hoverValue = QStringLiteral("12");

    explicit GlyphFixture(bool vector = false, bool adjustable = true) {
        AdjustableGlyphButtonOptions options;
        options.symbol = QStringLiteral("line.3.horizontal");
        options.caption = QStringLiteral("Dashed");
        options.value = [this] { return value; };
        options.hoverValue = [this] { return hoverValue; };
        options.onToggle = [this] { log << QStringLiteral("toggle"); };
        options.onReset = [this] { log << QStringLiteral("reset"); };
        options.onAdjust = [this](double step) { log << QStringLiteral("adjust %1").arg(step); };
        if (vector)
            options.onAdjustVector = [this](QSizeF size) {
                log << QStringLiteral("vector %1,%2").arg(size.width()).arg(size.height());
            };
        options.adjustable = adjustable;
        AnnotationTooltip::attach(&window, &tip);
        button = new AdjustableGlyphButton(options, &window);
        auto* row = new QHBoxLayout(&window);
        row->addWidget(field);
        row->addWidget(other);
        row->addWidget(button);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
    }

    QPointF centre() const { return QRectF(button->rect()).center(); }

    void enter() {
        const QPointF at = centre();
        QEnterEvent event(at, button->mapToGlobal(at), button->mapToGlobal(at));
        QApplication::sendEvent(button, &event);
    }
    void leave() {
        QEvent event(QEvent::Leave);
        QApplication::sendEvent(button, &event);
    }
    void pointer(const PointerStep& step) {
        const QPointF at = centre() + step.offset;
        const Qt::KeyboardModifiers modifiers = step.shift ? Qt::ShiftModifier : Qt::NoModifier;
        const auto type = step.kind == PointerStep::press  ? QEvent::MouseButtonPress
                          : step.kind == PointerStep::move ? QEvent::MouseMove
                                                           : QEvent::MouseButtonRelease;
        const Qt::MouseButton changed = step.kind == PointerStep::move ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = step.kind == PointerStep::release ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, button->mapToGlobal(at), changed, held, modifiers);
        QApplication::sendEvent(button, &event);
    }
    void wheel(const WheelStep& step) {
        const QPointF at = centre();
        QWheelEvent event(at, button->mapToGlobal(at), step.pixels, step.angle, Qt::NoButton,
                          step.shift ? Qt::ShiftModifier : Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(button, &event);
    }
    // Sends a key to whatever has the keyboard; true when it was taken.
    bool key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
        QWidget* target = QApplication::focusWidget();
        if (!target)
            return false;
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(target, &event);
        return event.isAccepted();
    }
    QString tooltip() const { return tip.isShown() ? tip.text() : QString(); }
};

PointerStep press(QPointF offset = {}) {
    return {PointerStep::press, offset};
}
PointerStep move(QPointF offset, bool shift = false) {
    return {PointerStep::move, offset, shift};
}
PointerStep release(QPointF offset = {}) {
    return {PointerStep::release, offset};
}
} // namespace

class TestGlyphButton : public QObject {
    Q_OBJECT
private slots:
    void pointer_data();
    void pointer();
    void dragReportsTheOffsetFromTheCentre();
    void wheel_data();
    void wheel();
    void keys_data();
    void keys();
    void valueShowsAfterTheHoverDelay();
    void notAdjustableNeverShowsTheValueOnRest();
    void borrowsTheKeyboardAndGivesItBack();
    void neverTakesTheKeyboardFromATextInput();
    void takesNewOptionsInPlace();
    void aCallbackMaySetNewOptions();
};

void TestGlyphButton::pointer_data() {
    QTest::addColumn<QList<PointerStep>>("steps");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("click") << QList<PointerStep>{press(), release()} << QStringList{"toggle"};
    QTest::newRow("double click") << QList<PointerStep>{press(), release(), press(), release()}
                                  << QStringList{"toggle", "reset"};
    QTest::newRow("wandering 2 points still clicks")
        << QList<PointerStep>{press(), move({1, 0}), move({1, 1}), release({1, 1})} << QStringList{"toggle"};
    QTest::newRow("travelling 4 points adjusts")
        << QList<PointerStep>{press(), move({4, 0}), release({4, 0})} << QStringList{"adjust 1"};
    QTest::newRow("12 points right") << QList<PointerStep>{press(), move({5, 0}), move({12, 0}),
                                                           release({12, 0})}
                                     << QStringList{"adjust 1", "adjust 1", "adjust 1"};
    QTest::newRow("12 points right with Shift")
        << QList<PointerStep>{press(), move({6, 0}, true), move({12, 0}, true), release({12, 0})}
        << QStringList{"adjust 10", "adjust 10", "adjust 10"};
    QTest::newRow("down counts negative") << QList<PointerStep>{press(), move({0, 8}), release({0, 8})}
                                          << QStringList{"adjust -1", "adjust -1"};
    QTest::newRow("there and back moved, so no click")
        << QList<PointerStep>{press(), move({3, 0}), move({0, 0}), release()} << QStringList{};
}

void TestGlyphButton::pointer() {
    QFETCH(QList<PointerStep>, steps);
    QFETCH(QStringList, expected);
    GlyphFixture f;
    f.enter();
    for (const auto& step : steps)
        f.pointer(step);
    QCOMPARE(f.log, expected);
    // Any press shows the value at once, without the hover delay.
    QCOMPARE(f.tooltip(), QStringLiteral("Dashed：12"));
}

void TestGlyphButton::dragReportsTheOffsetFromTheCentre() {
    GlyphFixture f(true);
    f.enter();
    f.pointer(press());
    f.pointer(move({2, 1}));
    QVERIFY(f.log.isEmpty());
    f.pointer(move({8, -12}));
    f.pointer(release({8, -12}));
    // Up is positive; no steps and no click.
    QCOMPARE(f.log, QStringList{"vector 8,12"});
}

void TestGlyphButton::wheel_data() {
    QTest::addColumn<QList<WheelStep>>("steps");
    QTest::addColumn<bool>("adjustable");
    QTest::addColumn<QStringList>("expected");
    const WheelStep notch{{}, {0, 120}};
    QTest::newRow("three notches") << QList<WheelStep>{notch, notch, notch} << true
                                   << QStringList{"adjust 1", "adjust 1", "adjust 1"};
    QTest::newRow("two notches in one event")
        << QList<WheelStep>{{{}, {0, 240}}} << true << QStringList{"adjust 1", "adjust 1"};
    QTest::newRow("notch back with Shift")
        << QList<WheelStep>{{{}, {0, -120}, true}} << true << QStringList{"adjust -10"};
    QTest::newRow("fractional notches accumulate")
        << QList<WheelStep>{{{}, {0, 48}}, {{}, {0, 48}}, {{}, {0, 48}}, {{}, {0, 48}}, {{}, {0, 48}}} << true
        << QStringList{"adjust 1", "adjust 1"};
    QTest::newRow("touchpad 5 points, then 1")
        << QList<WheelStep>{{{0, 5}, {0, 40}}, {{0, 1}, {0, 8}}} << true << QStringList{"adjust 1"};
    QTest::newRow("touchpad 5 points alone") << QList<WheelStep>{{{0, 5}, {0, 40}}} << true << QStringList{};
    QTest::newRow("sideways when there is no vertical")
        << QList<WheelStep>{{{}, {-120, 0}}} << true << QStringList{"adjust -1"};
    QTest::newRow("not adjustable still scrolls")
        << QList<WheelStep>{notch} << false << QStringList{"adjust 1"};
}

void TestGlyphButton::wheel() {
    QFETCH(QList<WheelStep>, steps);
    QFETCH(bool, adjustable);
    QFETCH(QStringList, expected);
    GlyphFixture f(false, adjustable);
    f.enter();
    for (const auto& step : steps)
        f.wheel(step);
    QCOMPARE(f.log, expected);
    QCOMPARE(f.tooltip(), QStringLiteral("Dashed：12"));
}

void TestGlyphButton::keys_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("right") << int(Qt::Key_Right) << 0 << QString() << QStringList{"adjust 1"};
    QTest::newRow("up") << int(Qt::Key_Up) << 0 << QString() << QStringList{"adjust 1"};
    QTest::newRow("left") << int(Qt::Key_Left) << 0 << QString() << QStringList{"adjust -1"};
    QTest::newRow("down with Shift") << int(Qt::Key_Down) << int(Qt::ShiftModifier) << QString()
                                     << QStringList{"adjust -10"};
    QTest::newRow("equals") << int(Qt::Key_Equal) << 0 << "=" << QStringList{"adjust 1"};
    QTest::newRow("plus with Shift") << int(Qt::Key_Plus) << int(Qt::ShiftModifier) << "+"
                                     << QStringList{"adjust 10"};
    QTest::newRow("minus") << int(Qt::Key_Minus) << 0 << "-" << QStringList{"adjust -1"};
    QTest::newRow("underscore") << int(Qt::Key_Underscore) << int(Qt::ShiftModifier) << "_"
                                << QStringList{"adjust -10"};
    QTest::newRow("zero resets") << int(Qt::Key_0) << 0 << "0" << QStringList{"reset"};
    QTest::newRow("other keys pass on") << int(Qt::Key_A) << 0 << "a" << QStringList{};
}

void TestGlyphButton::keys() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    GlyphFixture f;
    f.other->setFocus();
    f.enter();
    QCOMPARE(QApplication::focusWidget(), f.button);
    f.tip.cancel();
    const bool taken = f.key(key, Qt::KeyboardModifiers(modifiers), text);
    QCOMPARE(f.log, expected);
    QCOMPARE(taken, !expected.isEmpty());
    // A handled key shows the value; a passed one shows nothing.
    QCOMPARE(f.tooltip(), expected.isEmpty() ? QString() : QStringLiteral("Dashed：12"));
}

void TestGlyphButton::valueShowsAfterTheHoverDelay() {
    GlyphFixture f;
    f.enter();
    QVERIFY(f.button->isHovering());
    QCOMPARE(f.tooltip(), QStringLiteral("Dashed"));
    f.clock->advance(0.99);
    QCOMPARE(f.tooltip(), QStringLiteral("Dashed"));
    QVERIFY(!f.button->hoverDelayElapsed());
    f.clock->advance(0.01);
    QVERIFY(f.button->hoverDelayElapsed());
    QCOMPARE(f.tooltip(), QStringLiteral("Dashed：12"));
    QCOMPARE(f.button->cursor().shape(), Qt::SizeHorCursor);

    f.leave();
    QVERIFY(!f.button->isHovering());
    QVERIFY(!f.button->hoverDelayElapsed());
    QVERIFY(!f.tip.isShown());
    QCOMPARE(f.button->cursor().shape(), Qt::ArrowCursor);

    // A value of its own shows at once; a short rest that ends early shows nothing later.
    f.value = QStringLiteral("4 px");
    f.enter();
    QCOMPARE(f.tooltip(), QStringLiteral("Dashed：4 px"));
    f.clock->advance(0.5);
    f.leave();
    f.clock->advance(2);
    QVERIFY(!f.tip.isShown());
    QCOMPARE(f.clock->pendingCount(), 0);
}

void TestGlyphButton::notAdjustableNeverShowsTheValueOnRest() {
    GlyphFixture f(false, false);
    f.enter();
    f.clock->advance(2);
    QVERIFY(!f.button->hoverDelayElapsed());
    QCOMPARE(f.tooltip(), QStringLiteral("Dashed"));
    QCOMPARE(f.button->cursor().shape(), Qt::ArrowCursor);
}

void TestGlyphButton::borrowsTheKeyboardAndGivesItBack() {
    GlyphFixture f;
    f.other->setFocus();
    QCOMPARE(QApplication::focusWidget(), f.other);
    f.enter();
    QCOMPARE(QApplication::focusWidget(), f.button);
    f.leave();
    QCOMPARE(QApplication::focusWidget(), f.other);

    // With nothing focused before, leaving leaves nothing focused.
    f.other->clearFocus();
    f.enter();
    QCOMPARE(QApplication::focusWidget(), f.button);
    f.leave();
    QCOMPARE(QApplication::focusWidget(), nullptr);
}

void TestGlyphButton::neverTakesTheKeyboardFromATextInput() {
    GlyphFixture f;
    f.field->setText(QStringLiteral("abc"));
    f.field->setFocus();
    f.field->setCursorPosition(3);
    f.enter();
    QCOMPARE(QApplication::focusWidget(), f.field);
    QVERIFY(f.key(Qt::Key_Left));
    QCOMPARE(f.field->cursorPosition(), 2);
    QVERIFY(f.log.isEmpty());
    f.leave();
    QCOMPARE(QApplication::focusWidget(), f.field);
}

void TestGlyphButton::takesNewOptionsInPlace() {
    GlyphFixture f;
    f.enter();
    auto options = f.button->options();
    options.caption = QStringLiteral("Shadow");
    options.onToggle = [&] { f.log << QStringLiteral("toggle shadow"); };
    f.button->setOptions(options);
    f.pointer(press());
    f.pointer(release());
    QCOMPARE(f.log, QStringList{"toggle shadow"});
    QCOMPARE(f.tooltip(), QStringLiteral("Shadow：12"));
    QCOMPARE(f.button->accessibleName(), QStringLiteral("Shadow"));
}

// A host that refreshes the button from inside its callback replaces that callback while
// it runs; the running one keeps what it captured.
void TestGlyphButton::aCallbackMaySetNewOptions() {
    GlyphFixture f;
    f.other->setFocus();
    f.enter();
    auto options = f.button->options();
    const QString captured = QStringLiteral("width step after refresh");
    options.onAdjust = [&f, captured](double) {
        auto refreshed = f.button->options();
        refreshed.onAdjust = [](double) {};
        f.button->setOptions(refreshed);
        f.log << captured;
    };
    f.button->setOptions(options);
    QVERIFY(f.key(Qt::Key_Right));
    QCOMPARE(f.log, QStringList{captured});
}

QTEST_MAIN(TestGlyphButton)
#include "tst_ui_GlyphButton.moc"
