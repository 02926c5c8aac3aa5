// The bar over a region armed for recording, offscreen: which controls each format shows,
// the pickers' labels and menus (values not offered included), the toggles, pin and camera
// buttons editing the model (and so the store), the record button closing the tooltip
// first, the rows' geometry, and the controls as screen readers see them.
#include "platform/Platform.h"
#include "platform/PlatformServices.h"
#include "platform/fake/FakeCaptureDevices.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "recording/session/RecordingArmedBar.h"
#include "recording/session/RecordingArmedBarControls.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/recording/RecordingArmedModel.h"
#include "shared/settings/SettingsStore.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/BarButton.h"
#include "shared/ui/BarSplitButton.h"
#include "shared/ui/UiStyle.h"
#include "support/ScopedBackend.h"

#include <QAccessible>
#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QTest>
#include <memory>

Q_DECLARE_METATYPE(RecordingFormat)

namespace {
void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButtons buttons) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void click(QWidget* widget) {
    const QPointF centre = QRectF(widget->rect()).center();
    mouse(widget, QEvent::MouseButtonPress, centre, Qt::LeftButton);
    mouse(widget, QEvent::MouseButtonRelease, centre, Qt::NoButton);
}

// A model over its own store, the bar over it, and what the bar's callbacks were asked.
struct BarFixture {
    ScopedBackend<CaptureDevices, FakeCaptureDevices> devices;
    InMemoryPreferencesStore defaults;
    std::unique_ptr<RecordingArmedModel> model;
    std::unique_ptr<RecordingArmedBar> bar;
    QStringList calls;
    QList<std::pair<QSizeF, bool>> drags;
    int alerts = 0;

    // One camera, listed but refusing to open, unless `cameras` says otherwise.
    explicit BarFixture(bool withSwitch = true, RecordingFormat format = RecordingFormat::mp4,
                        QList<CaptureDevice> cameras = {{QStringLiteral("usb-Cam"), QStringLiteral("Cam")}}) {
        devices->setCameras(cameras);
        devices->setRefusingCameras({QStringLiteral("usb-Cam")});
        RecordingArmedModel::alertSound = [this] { ++alerts; };
        RecordingFormats::savePreferred(format, defaults);
        model =
            std::make_unique<RecordingArmedModel>(defaults, Platform::services().backend<CaptureDevices>());
        RecordingArmedBar::Actions actions;
        actions.onStart = [this] { calls << QStringLiteral("start"); };
        actions.onCancel = [this] { calls << QStringLiteral("cancel"); };
        if (withSwitch)
            actions.onSwitchToScreenshot = [this] { calls << QStringLiteral("screenshot"); };
        actions.onCameraMenu = [this] { calls << QStringLiteral("cameraMenu"); };
        actions.onDrag = [this](QSizeF translation, bool isFirst) { drags.append({translation, isFirst}); };
        bar = std::make_unique<RecordingArmedBar>(*model, std::move(actions));
        bar->resize(bar->sizeHint());
        bar->show();
    }
    ~BarFixture() {
        bar.reset();
        RecordingArmedModel::alertSound = nullptr;
    }
};

QList<int> checkedIndexes(const QList<BarMenuEntry>& entries) {
    QList<int> checked;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].isChecked)
            checked << i;
    return checked;
}
} // namespace

class TestRecordingArmedBar : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { BuildTarget::overrideCurrentForTesting(std::nullopt); }

    void rowsFollowTheFormat_data();
    void rowsFollowTheFormat();
    void switchButtonOnlyWithItsCallback();
    void pickerLabels_data();
    void pickerLabels();
    void pickerMenuChoosesAndStores();
    void togglesEditTheModel();
    void effectTogglePerOfferedEffect();
    void pinAndCameraButtons();
    void noCameraDeviceIsSaidOnTheSwitch();
    void recordButtonClosesTheTooltipFirst();
    void geometry();
    void screenReadersSeeButtons();
};

void TestRecordingArmedBar::rowsFollowTheFormat_data() {
    QTest::addColumn<RecordingFormat>("format");
    QTest::addColumn<QList<int>>("rates");
    QTest::addColumn<QString>("rateCaption");
    QTest::addColumn<bool>("audio");
    QTest::newRow("mp4") << RecordingFormat::mp4 << QList<int>{24, 30, 60}
                         << L(QStringLiteral("recording.settings.fps")) << true;
    QTest::newRow("gif") << RecordingFormat::gif << QList<int>{5, 10, 15, 20, 25, 30}
                         << L(QStringLiteral("recording.settings.gifFps")) << false;
}

void TestRecordingArmedBar::rowsFollowTheFormat() {
    QFETCH(RecordingFormat, format);
    QFETCH(QList<int>, rates);
    QFETCH(QString, rateCaption);
    QFETCH(bool, audio);
    BarFixture f(true, format);
    const auto check = [&](RecordingFormat shown, const QList<int>& values, const QString& caption,
                           bool sound) {
        const QList<QWidget*> row = f.bar->parameterRow();
        auto* rate = dynamic_cast<IconValuePicker*>(row.first());
        QVERIFY(rate);
        QCOMPARE(rate->options().values, values);
        QCOMPARE(rate->options().caption, caption);
        QCOMPARE(f.bar->formatPicker()->selectedIndex(), shown == RecordingFormat::gif ? 1 : 0);
        QCOMPARE(row.contains(f.bar->systemAudioToggle()), sound);
        QCOMPARE(row.contains(f.bar->micToggle()), sound);
        QCOMPARE(row.last(), sound ? static_cast<QWidget*>(f.bar->micToggle()) : f.bar->cameraButton());
        // What the row lists is what shows.
        for (QWidget* child : f.bar->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            QCOMPARE(!child->isHidden(), row.contains(child) || f.bar->mainRow().contains(child));
    };
    check(format, rates, rateCaption, audio);

    // The other segment swaps the rate picker and the audio group, and stores the format.
    const RecordingFormat other =
        format == RecordingFormat::mp4 ? RecordingFormat::gif : RecordingFormat::mp4;
    ArmedBarSegments* segments = f.bar->formatPicker();
    const QPointF segment = segments->segmentRect(other == RecordingFormat::gif ? 1 : 0).center();
    mouse(segments, QEvent::MouseButtonPress, segment, Qt::LeftButton);
    mouse(segments, QEvent::MouseButtonRelease, segment, Qt::NoButton);
    QCOMPARE(f.model->format(), other);
    QCOMPARE(RecordingFormats::loadPreferred(f.defaults), other);
    if (other == RecordingFormat::gif)
        check(other, {5, 10, 15, 20, 25, 30}, L(QStringLiteral("recording.settings.gifFps")), false);
    else
        check(other, {24, 30, 60}, L(QStringLiteral("recording.settings.fps")), true);
    // The hidden controls' values stay in the model.
    QCOMPARE(f.model->fps(), 30);
    QCOMPARE(f.model->gifFPS(), 10);
}

void TestRecordingArmedBar::switchButtonOnlyWithItsCallback() {
    BarFixture without(false);
    const QList<QWidget*> bare{without.bar->formatPicker(), without.bar->pinButton(),
                               without.bar->cancelButton(), without.bar->startButton()};
    QCOMPARE(without.bar->mainRow(), bare);
    QVERIFY(!without.bar->switchButton());

    BarFixture with;
    QCOMPARE(with.bar->mainRow().indexOf(with.bar->switchButton()), 2);
    QCOMPARE(with.bar->switchButton()->options().caption,
             L(QStringLiteral("record.bar.switchScreenshot")) + QStringLiteral(" (Ctrl+R)"));
    QCOMPARE(with.bar->switchButton()->options().isActive, false);
    QCOMPARE(with.bar->cancelButton()->options().caption,
             L(QStringLiteral("record.bar.cancel")) + QStringLiteral(" (Esc)"));
    click(with.bar->switchButton());
    click(with.bar->cancelButton());
    QCOMPARE(with.calls, (QStringList{"screenshot", "cancel"}));
}

void TestRecordingArmedBar::pickerLabels_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QList<int>>("checked");
    QTest::newRow("scale 2") << "scale" << 2 << "2x" << QList<int>{0};
    QTest::newRow("scale 1") << "scale" << 1 << "1x" << QList<int>{1};
    // Any stored scale other than 2 reads "1x", yet it is not the offered 1.
    QTest::newRow("scale 3") << "scale" << 3 << "1x" << QList<int>{};
    QTest::newRow("countdown off") << "countdown" << 0
                                   << L(QStringLiteral("recording.settings.countdown.off")) << QList<int>{0};
    QTest::newRow("countdown 5") << "countdown" << 5 << "5s" << QList<int>{2};
    QTest::newRow("countdown 7") << "countdown" << 7 << "7s" << QList<int>{};
    QTest::newRow("fps 60") << "fps" << 60 << "60" << QList<int>{2};
    QTest::newRow("fps 45") << "fps" << 45 << "45" << QList<int>{};
}

void TestRecordingArmedBar::pickerLabels() {
    QFETCH(QString, field);
    QFETCH(int, value);
    QFETCH(QString, label);
    QFETCH(QList<int>, checked);
    BarFixture f;
    QVERIFY(f.model->setProperty(field.toLatin1(), value));
    IconValuePicker* picker = field == QLatin1String("scale")       ? f.bar->scalePicker()
                              : field == QLatin1String("countdown") ? f.bar->countdownPicker()
                                                                    : f.bar->fpsPicker();
    QCOMPARE(picker->currentLabel(), label);
    QCOMPARE(checkedIndexes(picker->menuEntries()), checked);
    // The label takes its own width: a longer label makes a wider picker.
    const QFontMetricsF metrics(picker->font());
    QVERIFY(picker->sizeHint().width() >= metrics.horizontalAdvance(label) + 2 * IconValuePicker::margin);
    QCOMPARE(picker->geometry().size(), picker->sizeHint());
}

void TestRecordingArmedBar::pickerMenuChoosesAndStores() {
    BarFixture f;
    IconValuePicker* countdown = f.bar->countdownPicker();
    QStringList titles;
    QList<bool> marked;
    countdown->setPresenter([&](QMenu& menu, const QPoint&) {
        for (QAction* item : menu.actions()) {
            titles << item->text();
            marked << !item->icon().isNull();
        }
        menu.actions().at(2)->trigger();
    });
    click(countdown);
    QCOMPARE(titles, (QStringList{L(QStringLiteral("recording.settings.countdown.off")), "3s", "5s"}));
    // Only the value held (3) carries the check mark.
    QCOMPARE(marked, (QList<bool>{false, true, false}));
    QCOMPARE(f.model->countdown(), 5);
    QCOMPARE(SettingsStore(f.defaults).load().recordingCountdown, qint64(5));
    QCOMPARE(countdown->currentLabel(), QStringLiteral("5s"));
}

void TestRecordingArmedBar::togglesEditTheModel() {
    BarFixture f;
    // Without an active symbol only the colour tells on from off.
    CompactToggle* cursor = f.bar->cursorToggle();
    QCOMPARE(cursor->shownSymbol(), QStringLiteral("cursorarrow"));
    QCOMPARE(cursor->glyphColor(), UiStyle::accentColor(cursor));
    click(cursor);
    QVERIFY(!f.model->showsCursor());
    QVERIFY(!SettingsStore(f.defaults).load().recordingShowsCursor);
    QCOMPARE(cursor->shownSymbol(), QStringLiteral("cursorarrow"));
    QCOMPARE(cursor->glyphColor(), UiStyle::secondaryLabelColor(cursor));

    CompactToggle* sound = f.bar->systemAudioToggle();
    QCOMPARE(sound->shownSymbol(), QStringLiteral("speaker.wave.2"));
    click(sound);
    QVERIFY(f.model->systemAudio());
    QCOMPARE(sound->shownSymbol(), QStringLiteral("speaker.wave.2.fill"));
    click(f.bar->micToggle());
    QVERIFY(SettingsStore(f.defaults).load().recordingCaptureMic);
    QCOMPARE(f.bar->micToggle()->shownSymbol(), QStringLiteral("mic.fill"));
}

void TestRecordingArmedBar::effectTogglePerOfferedEffect() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    {
        BarFixture f;
        int told = 0;
        f.model->onEffectsChanged = [&] { ++told; };
        const QString ripple = RecordingEffects::prefKey(RecordingEffect::ripple);
        const QString spotlight = RecordingEffects::prefKey(RecordingEffect::spotlight);
        // Another writer's change to a neighbour's key survives the toggle.
        f.defaults.setBool(spotlight, true);
        CompactToggle* toggle = f.bar->effectToggle(RecordingEffect::ripple);
        QCOMPARE(toggle->shownSymbol(), QStringLiteral("cursorarrow.click.2"));
        QCOMPARE(toggle->options().caption, L(QStringLiteral("record.effects.ripple")));
        click(toggle);
        QCOMPARE(told, 1);
        QVERIFY(f.defaults.boolForKey(ripple));
        QVERIFY(f.defaults.boolForKey(spotlight));
        QVERIFY(!f.model->effect(RecordingEffect::spotlight));
        QVERIFY(toggle->isOn());
        QVERIFY(f.bar->effectToggle(RecordingEffect::keyDisplay));
    }
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
    BarFixture store;
    QVERIFY(!store.bar->effectToggle(RecordingEffect::keyDisplay));
    int toggles = 0;
    for (QWidget* item : store.bar->parameterRow())
        toggles += dynamic_cast<CompactToggle*>(item) ? 1 : 0;
    // Cursor, three effects, system audio and microphone.
    QCOMPARE(toggles, 6);
}

void TestRecordingArmedBar::pinAndCameraButtons() {
    BarFixture f;
    BarButton* pin = f.bar->pinButton();
    QCOMPARE(pin->options().symbol, QStringLiteral("pin"));
    QCOMPARE(pin->options().iconRotationDegrees, 45.0);
    QCOMPARE(pin->options().size, 28.0);
    click(pin);
    QVERIFY(f.model->pinAfterGIF());
    QVERIFY(f.defaults.boolForKey(RecordingArmedModel::pinAfterGIFKey));
    QCOMPARE(pin->options().symbol, QStringLiteral("pin.fill"));
    QVERIFY(pin->options().isActive);

    // The chevron opens the menu and leaves the camera alone.
    BarSplitButton* camera = f.bar->cameraButton();
    QCOMPARE(camera->options().size, 24.0);
    QCOMPARE(camera->options().chevronWidth, 16.0);
    click(camera->chevronHalf());
    QCOMPARE(f.calls, QStringList{"cameraMenu"});
    QVERIFY(!f.model->camera());

    // The camera does not answer: active at once, then the alert and back off.
    click(camera->primaryHalf());
    QVERIFY(f.model->camera());
    QVERIFY(camera->options().isActive);
    QCOMPARE(camera->options().symbol, QStringLiteral("person.crop.circle.fill"));
    QTRY_COMPARE(f.alerts, 1);
    QVERIFY(!f.model->camera());
    QVERIFY(!camera->options().isActive);
    QCOMPARE(camera->options().symbol, QStringLiteral("person.crop.circle"));
}

// Without any camera device the switch, on in the settings, shows off and says there is no
// camera; neither half acts, and the setting stays for a camera plugged in later.
void TestRecordingArmedBar::noCameraDeviceIsSaidOnTheSwitch() {
    InMemoryPreferencesStore stored;
    AppSettings settings = SettingsStore(stored).load();
    settings.recordingCameraEnabled = true;
    SettingsStore(stored).save(settings);
    BarFixture f(true, RecordingFormat::mp4, {});
    f.bar.reset();
    f.model = std::make_unique<RecordingArmedModel>(stored, Platform::services().backend<CaptureDevices>());
    RecordingArmedBar::Actions actions;
    actions.onStart = [] {};
    actions.onCancel = [] {};
    actions.onCameraMenu = [&f] { f.calls << QStringLiteral("cameraMenu"); };
    f.bar = std::make_unique<RecordingArmedBar>(*f.model, std::move(actions));
    AnnotationTooltip tooltip(Platform::screens());
    AnnotationTooltip::attach(f.bar.get(), &tooltip);
    f.bar->show();
    BarSplitButton* camera = f.bar->cameraButton();
    QTRY_VERIFY(!f.model->hasCamera());
    QCOMPARE(camera->options().caption, L(QStringLiteral("record.bar.cameraUnavailable")));
    QVERIFY(!camera->options().isActive);
    QVERIFY(!camera->options().enabled);
    QCOMPARE(camera->options().symbol, QStringLiteral("person.crop.circle"));
    // Hovered, either half says it.
    for (QWidget* half : {camera->primaryHalf(), camera->chevronHalf()}) {
        QEnterEvent enter(QPointF(2, 2), half->mapToGlobal(QPointF(2, 2)), half->mapToGlobal(QPointF(2, 2)));
        QApplication::sendEvent(half, &enter);
        QTRY_COMPARE(tooltip.text(), L(QStringLiteral("record.bar.cameraUnavailable")));
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(half, &leave);
    }
    click(camera->chevronHalf());
    click(camera->primaryHalf());
    QVERIFY(f.calls.isEmpty());
    QTest::qWait(100);
    QCOMPARE(f.alerts, 0);
    QVERIFY(SettingsStore(stored).load().recordingCameraEnabled);
}

void TestRecordingArmedBar::recordButtonClosesTheTooltipFirst() {
    BarFixture f;
    bool tooltipAtStart = true;
    AnnotationTooltip tooltip(Platform::screens());
    f.calls.clear();
    RecordingArmedBar::Actions actions;
    actions.onStart = [&] { tooltipAtStart = tooltip.isShown(); };
    actions.onCancel = [] {};
    actions.onCameraMenu = [] {};
    RecordingArmedBar bar(*f.model, actions);
    AnnotationTooltip::attach(&bar, &tooltip);
    tooltip.show(L(QStringLiteral("record.bar.startHelp")), QRectF(100, 100, 80, 28));
    QVERIFY(tooltip.isShown());
    click(bar.startButton());
    QVERIFY(!tooltipAtStart);
    QCOMPARE(static_cast<StartRecordingButton*>(bar.startButton())->title(),
             L(QStringLiteral("record.bar.start")));
}

void TestRecordingArmedBar::geometry() {
    BarFixture f;
    RecordingArmedBar& bar = *f.bar;
    QCOMPARE(bar.height(), 5 + 28 + 8 + 24 + 5);
    // Cancel and record sit at the right end of the main row; record is 28 tall.
    QCOMPARE(bar.startButton()->geometry().right() + 1, bar.width() - 6);
    QCOMPARE(bar.startButton()->geometry().top(), 5);
    QCOMPARE(bar.startButton()->height(), 28);
    QCOMPARE(bar.cancelButton()->geometry().right() + 1 + 10, bar.startButton()->geometry().left());
    QCOMPARE(bar.formatPicker()->geometry(), QRect(6, 7, 110, 24));
    // A picker's highlight is 10 larger than its 24-point label and overhangs the row by 5.
    IconValuePicker* picker = bar.fpsPicker();
    QCOMPARE(picker->height(), 34);
    QCOMPARE(picker->geometry().top(), 5 + 28 + 8 - 5);
    QCOMPARE(picker->geometry().left(), 6);
    QCOMPARE(bar.cursorToggle()->geometry().top(), 5 + 28 + 8);
    // Wider than the minimum of its host, so it never sits narrower than its rows.
    QVERIFY(bar.width() >= 240);

    // A drag that starts between the controls moves the bar.
    const QPointF gap(3, 38);
    QVERIFY(!bar.childAt(gap.toPoint()));
    mouse(&bar, QEvent::MouseButtonPress, gap, Qt::LeftButton);
    mouse(&bar, QEvent::MouseMove, gap + QPointF(6, 0), Qt::LeftButton);
    mouse(&bar, QEvent::MouseButtonRelease, gap + QPointF(6, 0), Qt::NoButton);
    QCOMPARE(f.drags.size(), qsizetype(1));
    QCOMPARE(f.drags.first(), std::make_pair(QSizeF(6, 0), true));
}

// Screen readers and test tools find the bar's painted controls as buttons under their
// captions; the switches say whether they are on.
void TestRecordingArmedBar::screenReadersSeeButtons() {
    BarFixture f;
    const auto shown = [](QWidget* control) { return QAccessible::queryAccessibleInterface(control); };
    QAccessibleInterface* record = shown(f.bar->startButton());
    QCOMPARE(record->role(), QAccessible::Button);
    QCOMPARE(record->text(QAccessible::Name), L(QStringLiteral("record.bar.start")));
    QVERIFY(!record->state().checkable);

    CompactToggle* cursor = f.bar->cursorToggle();
    QCOMPARE(shown(cursor)->role(), QAccessible::Button);
    QCOMPARE(shown(cursor)->text(QAccessible::Name), cursor->options().caption);
    QVERIFY(shown(cursor)->state().checkable);
    QVERIFY(shown(cursor)->state().checked);
    click(cursor);
    QVERIFY(!shown(cursor)->state().checked);

    IconValuePicker* fps = f.bar->fpsPicker();
    QCOMPARE(shown(fps)->role(), QAccessible::Button);
    QCOMPARE(shown(fps)->text(QAccessible::Name), fps->options().caption);
    QVERIFY(shown(f.bar->pinButton())->state().checkable);

    // The format is a panel of two radio buttons, the chosen one checked; pressing one chooses it.
    QAccessibleInterface* format = shown(f.bar->formatPicker());
    QCOMPARE(format->role(), QAccessible::Grouping);
    QCOMPARE(format->text(QAccessible::Name), L(QStringLiteral("capture.rec.format")));
    QCOMPARE(format->childCount(), 2);
    QAccessibleInterface* mp4 = format->child(0);
    QAccessibleInterface* gif = format->child(1);
    QCOMPARE(mp4->role(), QAccessible::RadioButton);
    QCOMPARE(mp4->text(QAccessible::Name), QStringLiteral("MP4"));
    QCOMPARE(gif->text(QAccessible::Name), QStringLiteral("GIF"));
    QCOMPARE(format->indexOfChild(gif), 1);
    QCOMPARE(gif->parent(), format);
    QVERIFY(mp4->state().checked);
    QVERIFY(!gif->state().checked);
    QCOMPARE(format->childAt(gif->rect().center().x(), gif->rect().center().y()), gif);
    QVERIFY(gif->actionInterface());
    gif->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(f.model->format(), RecordingFormat::gif);
    QVERIFY(gif->state().checked);
    QVERIFY(!mp4->state().checked);

    // The camera's split button: a panel under its caption around its two halves.
    BarSplitButton* camera = f.bar->cameraButton();
    QCOMPARE(shown(camera)->role(), QAccessible::Grouping);
    QCOMPARE(shown(camera)->text(QAccessible::Name), L(QStringLiteral("record.bar.camera")));
    QCOMPARE(shown(camera->chevronHalf())->text(QAccessible::Name), L(QStringLiteral("record.camera.menu")));
}

QTEST_MAIN(TestRecordingArmedBar)
#include "tst_recording_armed_bar.moc"
