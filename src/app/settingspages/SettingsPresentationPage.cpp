#include "app/settingspages/SettingsPresentationPage.h"

#include "app/settingspages/CaptureSettingsRows.h"
#include "app/settingspages/EffectColorSwatches.h"
#include "app/settingspages/LiveSpotlightRadiusSlider.h"
#include "app/settingspages/SettingsPermissionBanner.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "shared/build/BuildTarget.h"
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/localization/Localization.h"
#include "shared/presentation/PresentationControlling.h"
#include "shared/presentation/PresentationPreferences.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsCheckbox.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

const QList<double>& magnifierZoomChoices() {
    static const QList<double> choices{1.5, 2, 2.5, 3, 4, 6};
    return choices;
}

QString zoomTitle(double zoom) {
    return QString::asprintf("%g\u00d7", zoom);
}

struct JumpSpec {
    const char* titleKey;
    std::optional<GlobalHotkeyBinding> AppSettings::*key;
    const char* id;
};
const JumpSpec jumps[] = {
    {"shortcuts.presentation.title", &AppSettings::presentationHotkey, "presentation"},
    {"shortcuts.presentationAnnotate.title", &AppSettings::presentationAnnotateHotkey,
     "presentationAnnotate"},
};

ShortcutJumpRow* jumpRow(const JumpSpec& jump, const AppSettings& settings) {
    const std::optional<GlobalHotkeyBinding>& key = settings.*jump.key;
    SettingsTarget target;
    target.section = SettingsSection::shortcuts;
    target.anchor = SettingsAnchor::shortcutsGlobal;
    target.shortcutID = QString::fromLatin1(jump.id);
    return new ShortcutJumpRow(L(QString::fromLatin1(jump.titleKey)),
                               GlobalHotkeyBinding::settingsDisplayName(key), key.has_value(), target);
}

// What a jump row shows, to tell when it must be built again.
QString shownKey(const JumpSpec& jump, const AppSettings& settings) {
    const std::optional<GlobalHotkeyBinding>& key = settings.*jump.key;
    return (key ? QStringLiteral("1") : QStringLiteral("0")) + GlobalHotkeyBinding::settingsDisplayName(key);
}

} // namespace

QString SettingsPresentationPage::holdModifierDescription(const AppSettings& settings) {
    QString text = L(QStringLiteral("present.settings.holdModifier.desc"));
    if (settings.presentationDrawModifier != DoubleTapModifier::off)
        text += u'\n' + L(QStringLiteral("shortcuts.doubleTapOpen.permission"));
    return text;
}

SettingsPresentationPage::SettingsPresentationPage(const SettingsPageContext& context,
                                                   PresentationControlling& controller,
                                                   std::function<bool()> screenCheck, QWidget* parent)
    : SettingsPageScroll(SettingsSection::presentation, parent), context_(context), controller_(controller) {
    const AppSettings settings = context_.binding->value();
    banner_ = new SettingsPermissionBanner(TovraSystemPermission::screenRecording, std::move(screenCheck));
    addGroup(banner_);
    buildShortcuts(settings);
    buildMode(settings);
    buildInk();
    buildEffects();
    reloadPreferences();
    connect(context_.binding, &SettingsBinding::changed, this, &SettingsPresentationPage::followSettings);
}

void SettingsPresentationPage::buildShortcuts(const AppSettings& settings) {
    shortcuts_ = new SettingsGroup(L(QStringLiteral("present.settings.shortcuts")),
                                   L(QStringLiteral("capture.shortcuts.footer")),
                                   SettingsAnchor::presentationShortcuts);
    for (const JumpSpec& jump : jumps) {
        if (!shortcutRows_.isEmpty())
            shortcuts_->addRow(new SettingsRowDivider);
        shortcutRows_.append(jumpRow(jump, settings));
        shownKeys_.append(shownKey(jump, settings));
        shortcuts_->addRow(shortcutRows_.last());
    }
    addGroup(shortcuts_);
}

void SettingsPresentationPage::buildMode(const AppSettings& settings) {
    mode_ = new SettingsGroup(L(QStringLiteral("present.settings.mode")),
                              L(QStringLiteral("present.settings.mode.footer")),
                              SettingsAnchor::presentationGeneral);
    startMode_ = new SettingsSwitch;
    connect(startMode_, &QAbstractButton::clicked, this, [](bool on) {
        // Read when presentation mode next starts without a given mode; nothing runs now.
        PresentationPreferences::setStartsAnnotating(on, Platform::preferencesStore());
    });
    mode_->addRow(new SettingsRow(L(QStringLiteral("present.settings.startAnnotating")), startMode_,
                                  L(QStringLiteral("present.settings.startAnnotating.desc"))));
    mode_->addRow(new SettingsRowDivider);

    scope_ = new SettingsPopUp(
        {{L(QStringLiteral("present.scope.current")), toRawValue(PresentationScope::currentScreen)},
         {L(QStringLiteral("present.scope.all")), toRawValue(PresentationScope::allScreens)}});
    connect(scope_, &SettingsPopUp::chosen, this, [this](const QVariant& tag) {
        // The controller stores it and, while presenting, covers the newly chosen screens.
        if (const auto scope = fromRawValue<PresentationScope>(tag.toString()))
            controller_.setScope(*scope);
    });
    mode_->addRow(new SettingsRow(L(QStringLiteral("present.settings.scope")), scope_,
                                  L(QStringLiteral("present.settings.scope.desc"))));

    if (BuildTarget::current().channel == BuildChannel::direct) {
        mode_->addRow(new SettingsRowDivider);
        QList<SettingsChoice> modifiers;
        for (DoubleTapModifier modifier : allCases<DoubleTapModifier>())
            modifiers.append({label(modifier), toRawValue(modifier)});
        holdModifier_ = new SettingsPopUp(modifiers);
        // Saved with the settings; the application hands it to the controller.
        holdModifier_->bind(SettingsValueAccess::field(
            context_.binding,
            [](const AppSettings& s) { return QVariant(toRawValue(s.presentationDrawModifier)); },
            [](AppSettings& s, const QVariant& raw) {
                if (const auto modifier = fromRawValue<DoubleTapModifier>(raw.toString()))
                    s.presentationDrawModifier = *modifier;
            }));
        holdModifierRow_ = new SettingsRow(L(QStringLiteral("present.settings.holdModifier")), holdModifier_,
                                           holdModifierDescription(settings));
        mode_->addRow(holdModifierRow_);
    }
    addGroup(mode_);
}

void SettingsPresentationPage::buildInk() {
    ink_ = new SettingsGroup(L(QStringLiteral("present.settings.ink")), {}, SettingsAnchor::presentationInk);
    QList<SettingsChoice> lifetimes;
    for (int seconds : PresentationPreferences::inkLifetimeChoices())
        lifetimes.append({seconds == 0 ? L(QStringLiteral("present.settings.lifetime.never"))
                                       : LCount(QStringLiteral("present.settings.lifetime.seconds"), seconds),
                          seconds});
    inkLifetime_ = new SettingsPopUp(lifetimes);
    connect(inkLifetime_, &SettingsPopUp::chosen, this, [this](const QVariant& tag) {
        PresentationPreferences::setInkLifetime(tag.toInt(), Platform::preferencesStore());
        controller_.settingsDidChange();
    });
    ink_->addRow(new SettingsRow(L(QStringLiteral("present.settings.lifetime")), inkLifetime_,
                                 L(QStringLiteral("present.settings.lifetime.desc"))));
    ink_->addRow(new SettingsRowDivider);

    QList<SettingsChoice> backdrops;
    for (LiveAnnotationBackdrop backdrop : allCases<LiveAnnotationBackdrop>())
        backdrops.append({title(backdrop), toRawValue(backdrop)});
    backdrop_ = new SettingsPopUp(backdrops);
    connect(backdrop_, &SettingsPopUp::chosen, this, [this](const QVariant& tag) {
        // The controller stores it and shows it on every live surface.
        if (const auto backdrop = fromRawValue<LiveAnnotationBackdrop>(tag.toString()))
            controller_.setBackdrop(*backdrop);
    });
    ink_->addRow(new SettingsRow(L(QStringLiteral("present.settings.backdrop")), backdrop_,
                                 L(QStringLiteral("present.settings.backdrop.desc"))));
    ink_->addRow(new SettingsRowDivider);

    QList<SettingsChoice> zooms;
    for (double zoom : magnifierZoomChoices())
        zooms.append({zoomTitle(zoom), zoom});
    zoom_ = new SettingsPopUp(zooms);
    connect(zoom_, &SettingsPopUp::chosen, this, [this](const QVariant& tag) {
        PresentationPreferences::setMagnifierZoom(tag.toDouble(), Platform::preferencesStore());
        controller_.settingsDidChange();
    });
    ink_->addRow(new SettingsRow(L(QStringLiteral("present.settings.zoom")), zoom_,
                                 L(QStringLiteral("present.settings.zoom.desc"))));
    addGroup(ink_);
}

void SettingsPresentationPage::buildEffects() {
    effects_ = new SettingsGroup(L(QStringLiteral("present.settings.effects")),
                                 L(QStringLiteral("present.settings.effects.footer")),
                                 SettingsAnchor::presentationEffects);
    QList<QWidget*> toggles;
    for (PresentationEffect effect : PresentationEffects::offered()) {
        auto* toggle = new SettingsCheckbox(PresentationEffects::title(effect));
        connect(toggle, &QAbstractButton::clicked, this, [this, effect](bool on) {
            PresentationPreferences::setEffect(effect, on, Platform::preferencesStore());
            controller_.settingsDidChange();
        });
        effectToggles_.append(toggle);
        toggles.append(toggle);
    }
    effects_->addRow(new SettingsStackedRow(L(QStringLiteral("present.bar.effects")),
                                            leadingLine(toggles, 16),
                                            L(QStringLiteral("present.settings.effects.desc"))));
    effects_->addRow(new SettingsRowDivider);

    swatches_ = new EffectColorSwatches(EffectColor::yellow, [this](EffectColor color) {
        PresentationPreferences::setEffectColor(color, Platform::preferencesStore());
        controller_.settingsDidChange();
    });
    effects_->addRow(new SettingsStackedRow(L(QStringLiteral("capture.rec.effects.color")),
                                            leadingLine({swatches_}, 10),
                                            L(QStringLiteral("present.settings.color.desc"))));
    effects_->addRow(new SettingsRowDivider);

    radius_ = new LiveSpotlightRadiusSlider([this] { controller_.settingsDidChange(); });
    effects_->addRow(new SettingsRow(L(QStringLiteral("present.settings.spotlightRadius")), radius_,
                                     L(QStringLiteral("present.settings.spotlightRadius.desc"))));
    addGroup(effects_);
}

void SettingsPresentationPage::reloadPreferences() {
    PreferencesStore& defaults = Platform::preferencesStore();
    startMode_->setChecked(PresentationPreferences::startsAnnotating(defaults));
    scope_->setValue(toRawValue(PresentationPreferences::scope(defaults)));
    inkLifetime_->setValue(PresentationPreferences::inkLifetime(defaults));
    backdrop_->setValue(toRawValue(PresentationPreferences::backdrop(defaults)));
    // A stored zoom between the choices selects none and stays until one is picked.
    zoom_->setValue(PresentationPreferences::magnifierZoom(defaults));
    const QList<PresentationEffect> offered = PresentationEffects::offered();
    for (qsizetype i = 0; i < offered.size(); ++i)
        effectToggles_[i]->setChecked(PresentationPreferences::effect(offered[i], defaults));
    swatches_->setSelection(PresentationPreferences::effectColor(defaults));
    radius_->reload();
}

void SettingsPresentationPage::showEvent(QShowEvent* event) {
    // Each showing starts from the store: the toolbar of a presentation may have changed
    // these since. While the page stays on screen it keeps its own values.
    if (!event->spontaneous())
        reloadPreferences();
    SettingsPageScroll::showEvent(event);
}

void SettingsPresentationPage::followSettings() {
    const AppSettings settings = context_.binding->value();
    for (qsizetype i = 0; i < shortcutRows_.size(); ++i) {
        const QString shown = shownKey(jumps[i], settings);
        if (shown == shownKeys_[i])
            continue;
        replaceShortcutJumpRow(shortcutRows_[i], jumpRow(jumps[i], settings));
        shownKeys_[i] = shown;
    }
    if (holdModifierRow_)
        holdModifierRow_->label()->setTexts(L(QStringLiteral("present.settings.holdModifier")),
                                            holdModifierDescription(settings));
}
