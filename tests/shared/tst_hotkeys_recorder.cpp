// The shortcut recorder pill, driven by key events through its window.
#include "shared/hotkeys/HotkeyPillRecorder.h"
#include "shared/hotkeys/HotkeyRecorderGroup.h"
#include "shared/localization/Localization.h"

#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

class TestRecorder : public QObject {
    Q_OBJECT
    std::unique_ptr<QWidget> page;
    HotkeyRecorderGroup* group = nullptr;
    HotkeyPillRecorder* pill = nullptr;
    HotkeyPillRecorder* other = nullptr;
    QList<std::optional<GlobalHotkeyBinding>> written;

    QWindow* window() const { return page->windowHandle(); }

private slots:
    void init() {
        page = std::make_unique<QWidget>();
        group = new HotkeyRecorderGroup(page.get());
        pill = new HotkeyPillRecorder(GlobalHotkeyBinding::defaultScreenshot, "screenshot", group,
                                      GlobalHotkeyBinding::defaultScreenshot, page.get());
        other = new HotkeyPillRecorder(std::nullopt, "captureText", group, std::nullopt, page.get());
        auto* layout = new QVBoxLayout(page.get());
        layout->addWidget(pill);
        layout->addWidget(other);
        written.clear();
        connect(pill, &HotkeyPillRecorder::bindingChanged, this,
                [this](const std::optional<GlobalHotkeyBinding>& b) { written.append(b); });
        page->show();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
    }
    void cleanup() { page.reset(); }

    void idlePillShowsItsBindingLabel() {
        QVERIFY(!pill->isRecording());
        QCOMPARE(pill->pillButton()->text(), QStringLiteral("Ctrl+Shift+2"));
        QCOMPARE(pill->pillButton()->toolTip(), L("hotkey.clickToEdit"));
        QCOMPARE(other->pillText(), L("hotkey.notSet"));
        QCOMPARE(pill->trailingControl(), HotkeyPillRecorder::TrailingControl::clear);
        QCOMPARE(other->trailingControl(), HotkeyPillRecorder::TrailingControl::none);
        QVERIFY(other->trailingButton()->isHidden());
    }

    void modifiersPreviewThenKeyBecomesTheBinding() {
        pill->pillButton()->click();
        QVERIFY(pill->isRecording());
        QCOMPARE(pill->pillText(), L("hotkey.recording.short"));
        QCOMPARE(pill->trailingControl(), HotkeyPillRecorder::TrailingControl::none);
        QTest::keyPress(window(), Qt::Key_Control);
        QTest::keyPress(window(), Qt::Key_Shift, Qt::ControlModifier);
        QCOMPARE(pill->pillButton()->text(), QStringLiteral("Ctrl+Shift"));
        QTest::keyRelease(window(), Qt::Key_Shift, Qt::ControlModifier | Qt::ShiftModifier);
        QTest::keyRelease(window(), Qt::Key_Control, Qt::ControlModifier);
        QCOMPARE(pill->pillText(), L("hotkey.recording.short"));
        QTest::keyClick(window(), Qt::Key_3, Qt::MetaModifier | Qt::ShiftModifier);
        QVERIFY(!pill->isRecording());
        QCOMPARE(pill->binding(), (GlobalHotkeyBinding{20, 0x1200}));
        QCOMPARE(written.size(), 1);
        QCOMPARE(pill->pillButton()->text(), QStringLiteral("Shift+Super+3"));
        QCOMPARE(pill->trailingControl(), HotkeyPillRecorder::TrailingControl::reset);
        QCOMPARE(group->activeRecorder(), std::nullopt);
    }

    void keyWithoutModifierIsRefusedAndRecordingGoesOn() {
        pill->toggle();
        QTest::keyClick(window(), Qt::Key_A);
        QVERIFY(pill->isRecording());
        QCOMPARE(pill->errorMessage(), L("hotkey.needModifier"));
        QVERIFY(pill->errorLabel()->isVisible());
        QCOMPARE(pill->errorLabel()->text(), L("hotkey.needModifier"));
        // Backspace is refused like any other key without a modifier.
        QTest::keyClick(window(), Qt::Key_Backspace);
        QVERIFY(pill->isRecording());
        QTest::keyClick(window(), Qt::Key_Backspace, Qt::ControlModifier);
        QVERIFY(!pill->isRecording());
        QCOMPARE(pill->binding(), (GlobalHotkeyBinding{51, 0x100}));
        QCOMPARE(pill->pillButton()->text(), QStringLiteral("Ctrl+Backspace"));
        QCOMPARE(pill->errorMessage(), std::nullopt);
        QVERIFY(!pill->errorLabel()->isVisible());
    }

    void escapeCancelsEvenWithModifiers() {
        pill->toggle();
        QTest::keyClick(window(), Qt::Key_Escape, Qt::ControlModifier);
        QVERIFY(!pill->isRecording());
        QCOMPARE(pill->binding(), GlobalHotkeyBinding::defaultScreenshot);
        QVERIFY(written.isEmpty());
        other->toggle();
        QTest::keyClick(window(), Qt::Key_Escape);
        QVERIFY(!other->isRecording());
        QCOMPARE(other->binding(), std::nullopt);
    }

    void recordingTakesKeysBeforeWindowShortcuts() {
        int fired = 0;
        QShortcut shortcut(QKeySequence(Qt::CTRL | Qt::Key_K), page.get());
        connect(&shortcut, &QShortcut::activated, this, [&] { ++fired; });
        pill->toggle();
        QTest::keyClick(window(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired, 0);
        QCOMPARE(pill->binding(), (GlobalHotkeyBinding{40, 0x100}));
        QTest::keyClick(window(), Qt::Key_K, Qt::ControlModifier);
        QCOMPARE(fired, 1);
    }

    void clearThenReset() {
        pill->trailingButton()->click();
        QCOMPARE(pill->binding(), std::nullopt);
        QCOMPARE(pill->pillText(), L("hotkey.notSet"));
        QCOMPARE(pill->trailingControl(), HotkeyPillRecorder::TrailingControl::reset);
        QCOMPARE(pill->trailingButton()->toolTip(), L("hotkey.reset"));
        pill->trailingButton()->click();
        QCOMPARE(pill->binding(), GlobalHotkeyBinding::defaultScreenshot);
        QCOMPARE(pill->trailingControl(), HotkeyPillRecorder::TrailingControl::clear);
        QCOMPARE(written.size(), 2);
    }

    void clickingAnotherPillMovesRecordingOver() {
        pill->toggle();
        QTest::keyPress(window(), Qt::Key_Control);
        QVERIFY(pill->preview().has_value());
        other->pillButton()->click();
        QVERIFY(!pill->isRecording());
        QVERIFY(other->isRecording());
        QCOMPARE(pill->preview(), std::nullopt);
        QTest::keyRelease(window(), Qt::Key_Control, Qt::ControlModifier);
        QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(other->binding(), GlobalHotkeyBinding::defaultScreenshot);
        QCOMPARE(pill->binding(), GlobalHotkeyBinding::defaultScreenshot);
        QVERIFY(written.isEmpty());
        // A second click on the recording pill stops it.
        other->toggle();
        other->toggle();
        QVERIFY(!other->isRecording());
    }

    void idlePillsLeaveKeysAlone() {
        QTest::keyClick(window(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(pill->binding(), GlobalHotkeyBinding::defaultScreenshot);
        QCOMPARE(other->binding(), std::nullopt);
    }
};

QTEST_MAIN(TestRecorder)
#include "tst_hotkeys_recorder.moc"
