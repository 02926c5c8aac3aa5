#include "translationcard/SettingsTranslationSubPage.h"

#include "shared/build/BuildTarget.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/KeyCapsule.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/settingsui/SettingsSwitch.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/UiStyle.h"
#include "shared/ui/VerticalReorderList.h"
#include "translation/TranslationAvailability.h"
#include "translation/TranslationKeychain.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/LanguagePackRow.h"
#include "translationcard/TranslationProviderEditor.h"
#include "translationcard/TranslationProviderRow.h"

#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

using Configuration = TranslationProviderConfiguration;

namespace {

bool isTovra() {
    return BuildTarget::current().product == BuildProduct::tovra;
}

// The hairline between two engines; it spans the list's width.
class EngineDivider final : public QWidget {
public:
    EngineDivider() {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), UiStyle::withOpacity(SettingsStyle::primary(this), 0.1));
    }
};

QList<SettingsChoice> languageChoices(bool allowsAsking) {
    QList<SettingsChoice> choices;
    if (allowsAsking)
        choices.append(
            {L(QStringLiteral("translate.secondary.ask")), TranslationPreferences::askEveryTimeTag});
    const QString locale = LanguageDisplayName::uiLocale();
    for (const QString& code : TranslationPreferences::offeredLanguages)
        choices.append({LanguageDisplayName::of(code, locale), code});
    return choices;
}

SettingsPopUp* languagePicker(bool allowsAsking) {
    auto* picker = new SettingsPopUp(languageChoices(allowsAsking));
    if (allowsAsking)
        picker->insertSeparator(1);
    return picker;
}

} // namespace

// One engine of the list and, for every engine but the last, the divider under it.
class SettingsTranslationSubPage::EngineEntry final : public QWidget {
public:
    explicit EngineEntry(TranslationProviderRow* row) : row_(row) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        column->addWidget(row);
        divider_ = new QWidget(this);
        auto* around = new QVBoxLayout(divider_);
        around->setContentsMargins(0, 2, 0, 2);
        around->addWidget(new EngineDivider);
        column->addWidget(divider_);
    }
    TranslationProviderRow* row() const { return row_; }
    bool showsDivider() const { return !divider_->isHidden(); }
    void setShowsDivider(bool shows) { divider_->setVisible(shows); }

private:
    TranslationProviderRow* row_;
    QWidget* divider_;
};

SettingsTranslationSubPage::SettingsTranslationSubPage(const SettingsPageContext& context,
                                                       const TranslationSettingsServices& services,
                                                       QWidget* parent)
    : SettingsPageScroll(SettingsSection::translation, parent), context_(context), services_(services),
      model_(new TranslationProviderListModel(services.model, this)) {
    setObjectName(QStringLiteral("translationSettings"));
    buildShortcuts();
    buildEngines();
    buildLanguages();
    if (isTovra())
        buildBehavior();
    buildHistory();
    if (context_.binding)
        connect(context_.binding, &SettingsBinding::changed, this,
                &SettingsTranslationSubPage::followSettings);
    showEditor();
}

SettingsTranslationSubPage::~SettingsTranslationSubPage() {
    // The editor is the window's, not the page's: it goes with the page.
    if (editor_) {
        editor_->onCancel = nullptr;
        editor_->onSave = nullptr;
        editor_->finish();
        delete editor_;
    }
}

QString SettingsTranslationSubPage::enginesFooter(bool hasCloudProvider) {
    return L(QStringLiteral("translate.engines.desc")) + QLatin1Char('\n') +
           L(hasCloudProvider ? QStringLiteral("translate.section.footer.cloud")
                              : QStringLiteral("translate.section.footer.local"));
}

ShortcutJumpRow*
SettingsTranslationSubPage::makeShortcutRow(const std::optional<GlobalHotkeyBinding>& key) const {
    SettingsTarget target;
    target.section = SettingsSection::shortcuts;
    target.anchor = SettingsAnchor::shortcutsGlobal;
    target.shortcutID = QStringLiteral("translateRegion");
    return new ShortcutJumpRow(L(QStringLiteral("shortcuts.translateRegion.title")),
                               GlobalHotkeyBinding::settingsDisplayName(key), key.has_value(), target,
                               L(QStringLiteral("shortcuts.translateRegion.desc")));
}

void SettingsTranslationSubPage::buildShortcuts() {
    shownKey_ = context_.binding ? context_.binding->value().translateRegionHotkey
                                 : AppSettings().translateRegionHotkey;
    shortcut_ = makeShortcutRow(shownKey_);
    shortcuts_ = new SettingsGroup(L(QStringLiteral("translate.section.shortcuts")),
                                   L(QStringLiteral("capture.shortcuts.footer")),
                                   SettingsAnchor::translationShortcuts);
    shortcuts_->addRow(shortcut_);
    addGroup(shortcuts_);
}

void SettingsTranslationSubPage::buildEngines() {
    engines_ =
        new SettingsGroup(L(QStringLiteral("translate.engines")), enginesFooter(model_->hasCloudProvider()),
                          SettingsAnchor::translationEngines);
    enginesContent_ = new QWidget;
    auto* column = new QVBoxLayout(enginesContent_);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(0);
    if (isTovra()) {
        column->addSpacing(8);
        auto* line = new QHBoxLayout;
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        add_ = new QPushButton(L(QStringLiteral("translate.provider.add")), enginesContent_);
        add_->setAutoDefault(false);
        add_->setIcon(QIcon(SymbolIcons::pixmap(QStringLiteral("plus"), 12, SettingsStyle::primary(this),
                                                devicePixelRatioF())));
        auto* menu = new QMenu(add_);
        for (const auto& entry : rawValueTable(TranslationProviderTemplate{})) {
            const TranslationProviderTemplate providerTemplate = entry.first;
            const auto key = TranslationProviderTemplates::titleKey(providerTemplate);
            const QString title = key ? L(*key) : TranslationProviderTemplates::displayName(providerTemplate);
            // A new engine only opens the editor; the list changes when it is saved.
            menu->addAction(title, this, [this, providerTemplate] { model_->add(providerTemplate); });
        }
        add_->setMenu(menu);
        line->addWidget(add_);
        line->addStretch(1);
        column->addLayout(line);
    }
    engines_->addRow(enginesContent_);
    addGroup(engines_);
    showEngines();
    connect(model_, &TranslationProviderListModel::providersChanged, this, [this] {
        showEngines();
        showPackRows();
    });
    connect(model_, &TranslationProviderListModel::editingChanged, this, [this] {
        // A saved key changes what the rows say of their readiness.
        for (TranslationProviderRow* row : providerRows())
            row->refreshSummary();
        showEditor();
    });
}

void SettingsTranslationSubPage::showEngines() {
    const QList<Configuration>& providers = model_->providers();
    bool same = list_ && entries_.size() == providers.size();
    for (qsizetype i = 0; same && i < providers.size(); ++i)
        same = entries_[i]->row()->provider() == providers[i];
    if (!same) {
        auto* column = static_cast<QVBoxLayout*>(enginesContent_->layout());
        if (list_) {
            // The old list may be inside its own drag or a row's click: it goes later.
            column->removeWidget(list_);
            list_->hide();
            list_->deleteLater();
        }
        entries_.clear();
        list_ = new VerticalReorderList;
        TranslationProviderRow::Facts facts;
        facts.hasAPIKey = services_.model.hasAPIKey ? services_.model.hasAPIKey
                                                    : std::function(&TranslationKeychain::hasAPIKey);
        facts.onDeviceEngineInstalled = [availability = &services_.model.availability] {
            return availability->onDeviceEngineInstalled();
        };
        const int count = static_cast<int>(providers.size());
        for (int i = 0; i < count; ++i) {
            auto* entry = new EngineEntry(new TranslationProviderRow(providers[i], i, count, *model_, facts));
            entries_.append(entry);
            list_->addRow(entry, entry->row()->grip());
        }
        list_->onCommit = [this](int from, int to) {
            // The rows take their new places first, so the saved order finds them there.
            list_->moveRow(from, to);
            entries_.move(from, to);
            model_->move(from, to);
        };
        column->insertWidget(0, list_);
    }
    const int count = static_cast<int>(entries_.size());
    for (int i = 0; i < count; ++i) {
        entries_[i]->row()->setIndex(i, count);
        // The last engine is known by its id.
        entries_[i]->setShowsDivider(providers[i].id != providers.last().id);
    }
    engines_->setFooter(enginesFooter(model_->hasCloudProvider()));
}

QList<TranslationProviderRow*> SettingsTranslationSubPage::providerRows() const {
    QList<TranslationProviderRow*> rows;
    for (EngineEntry* entry : entries_)
        rows.append(entry->row());
    return rows;
}

bool SettingsTranslationSubPage::showsDividerBelow(int index) const {
    return index >= 0 && index < entries_.size() && entries_[index]->showsDivider();
}

QMenu* SettingsTranslationSubPage::addMenu() const {
    return add_ ? add_->menu() : nullptr;
}

TranslationProviderEditor* SettingsTranslationSubPage::editor() const {
    return editor_.data();
}

void SettingsTranslationSubPage::showEditor() {
    const auto& draft = model_->editing();
    if (!draft) {
        if (editor_) {
            editor_->finish();
            editor_->deleteLater();
            editor_ = nullptr;
        }
        return;
    }
    if (!editor_) {
        editor_ = new TranslationProviderEditor(*draft, window());
        editor_->onSave = [this](const TranslationProviderDraft& edited) { model_->commit(edited); };
        editor_->onCancel = [this] { model_->setEditing(std::nullopt); };
        editor_->show();
    }
    editor_->setError(model_->editingError());
}

void SettingsTranslationSubPage::buildLanguages() {
    languages_ = new SettingsGroup(L(QStringLiteral("translate.languages.section")), std::nullopt,
                                   SettingsAnchor::translationLanguages);
    target_ = languagePicker(false);
    target_->setAccessibleName(L(QStringLiteral("translate.target")));
    target_->bind({[this] { return QVariant(model_->targetLanguage()); },
                   [this](const QVariant& code) { model_->setTargetLanguage(code.toString()); }});
    languages_->addRow(new SettingsRow(L(QStringLiteral("translate.target")), target_,
                                       L(QStringLiteral("translate.target.desc"))));
    languages_->addRow(new SettingsRowDivider);
    secondary_ = languagePicker(true);
    secondary_->setAccessibleName(L(QStringLiteral("translate.secondary")));
    secondary_->bind({[this] { return QVariant(model_->secondaryLanguage()); },
                      [this](const QVariant& code) { model_->setSecondaryLanguage(code.toString()); }});
    languages_->addRow(new SettingsRow(L(QStringLiteral("translate.secondary")), secondary_,
                                       L(QStringLiteral("translate.secondary.desc"))));
    addGroup(languages_);
    connect(model_, &TranslationProviderListModel::targetLanguageChanged, this, [this] {
        target_->refresh();
        showPackRows();
    });
    connect(model_, &TranslationProviderListModel::secondaryLanguageChanged, this, [this] {
        secondary_->refresh();
        showPackRows();
    });
    showPackRows();
}

QList<LanguagePackRow*> SettingsTranslationSubPage::packRows() const {
    QList<LanguagePackRow*> rows;
    for (LanguagePackRow* row : {packForward_.data(), packBackward_.data()})
        if (row)
            rows.append(row);
    return rows;
}

void SettingsTranslationSubPage::showPackRows() {
    const QString secondary = model_->secondaryLanguage();
    const QString target = model_->targetLanguage();
    const bool shows = model_->showsLanguagePacks() && secondary != TranslationPreferences::askEveryTimeTag;
    if (!shows) {
        for (QWidget* widget : std::as_const(packWidgets_))
            delete widget;
        packWidgets_.clear();
        return;
    }
    if (packForward_ && packBackward_) {
        packForward_->setPair(secondary, target);
        packBackward_->setPair(target, secondary);
        return;
    }
    packForward_ = new LanguagePackRow(secondary, target, services_.packs);
    packBackward_ = new LanguagePackRow(target, secondary, services_.packs);
    packWidgets_ = {new SettingsRowDivider, packForward_, new SettingsRowDivider, packBackward_};
    for (QWidget* widget : std::as_const(packWidgets_))
        languages_->addRow(widget);
}

void SettingsTranslationSubPage::buildBehavior() {
    behavior_ = new SettingsGroup(L(QStringLiteral("translate.behavior.section")), std::nullopt,
                                  SettingsAnchor::translationBehavior);
    const AppSettings settings = context_.binding ? context_.binding->value() : AppSettings();
    auto_ = new SettingsSwitch;
    auto_->setAccessibleName(L(QStringLiteral("translate.auto")));
    auto_->setChecked(settings.autoTranslateClipboard);
    connect(auto_, &QAbstractButton::clicked, this, [this](bool on) {
        if (context_.binding)
            context_.binding->edit([on](AppSettings& s) { s.autoTranslateClipboard = on; });
        followSettings();
    });
    behavior_->addRow(new SettingsRow(L(QStringLiteral("translate.auto")), auto_,
                                      L(QStringLiteral("translate.auto.desc"))));
    autoCloudDivider_ = new SettingsRowDivider;
    behavior_->addRow(autoCloudDivider_);
    autoCloud_ = new SettingsSwitch;
    autoCloud_->setAccessibleName(L(QStringLiteral("translate.auto.cloud")));
    autoCloud_->setChecked(settings.autoTranslateAllowsCloud);
    connect(autoCloud_, &QAbstractButton::clicked, this, [this](bool on) {
        if (context_.binding)
            context_.binding->edit([on](AppSettings& s) { s.autoTranslateAllowsCloud = on; });
    });
    autoCloudRow_ = new SettingsRow(L(QStringLiteral("translate.auto.cloud")), autoCloud_,
                                    L(QStringLiteral("translate.auto.cloud.desc")), true);
    behavior_->addRow(autoCloudRow_);
    autoCloudDivider_->setVisible(settings.autoTranslateClipboard);
    autoCloudRow_->setVisible(settings.autoTranslateClipboard);
    addGroup(behavior_);
}

void SettingsTranslationSubPage::buildHistory() {
    history_ =
        new SettingsGroup(L(QStringLiteral("translate.history.section")),
                          L(QStringLiteral("translate.history.footer")), SettingsAnchor::translationHistory);
    record_ = new SettingsSwitch;
    record_->setAccessibleName(L(QStringLiteral("translate.history.record")));
    record_->setChecked(model_->historyEnabled());
    connect(record_, &QAbstractButton::clicked, this, [this](bool on) { model_->setHistoryEnabled(on); });
    history_->addRow(new SettingsRow(L(QStringLiteral("translate.history.record")), record_,
                                     L(QStringLiteral("translate.history.record.desc"))));
    retentionDivider_ = new SettingsRowDivider;
    history_->addRow(retentionDivider_);
    QList<SettingsChoice> windows;
    for (int days : TranslationPreferences::historyDayOptions)
        windows.append({days >= 1 ? LCount(QStringLiteral("translate.history.window"), days)
                                  : L(QStringLiteral("history.forever")),
                        days});
    retention_ = new SettingsPopUp(windows);
    retention_->setAccessibleName(L(QStringLiteral("translate.history.retention")));
    retention_->bind({[this] { return QVariant(model_->historyDays()); },
                      [this](const QVariant& days) { model_->setHistoryDays(days.toInt()); }});
    retentionRow_ =
        new SettingsRow(L(QStringLiteral("translate.history.retention")), retention_, std::nullopt, true);
    history_->addRow(retentionRow_);
    addGroup(history_);
    const auto follow = [this] {
        record_->setChecked(model_->historyEnabled());
        retentionDivider_->setVisible(model_->historyEnabled());
        retentionRow_->setVisible(model_->historyEnabled());
        retention_->refresh();
    };
    follow();
    connect(model_, &TranslationProviderListModel::historyEnabledChanged, this, follow);
    connect(model_, &TranslationProviderListModel::historyDaysChanged, this, follow);
}

void SettingsTranslationSubPage::followSettings() {
    if (!context_.binding)
        return;
    const AppSettings settings = context_.binding->value();
    if (settings.translateRegionHotkey != shownKey_) {
        replaceShortcutJumpRow(shortcut_, makeShortcutRow(settings.translateRegionHotkey));
        shownKey_ = settings.translateRegionHotkey;
    }
    if (auto_) {
        auto_->setChecked(settings.autoTranslateClipboard);
        autoCloud_->setChecked(settings.autoTranslateAllowsCloud);
        autoCloudDivider_->setVisible(settings.autoTranslateClipboard);
        autoCloudRow_->setVisible(settings.autoTranslateClipboard);
    }
}
