#pragma once
// The translation settings proper, one scrolling column of groups: the translation hot
// key (a jump to the shortcuts page), the ordered engines with their rows, add menu and
// editor, the target and second languages with the on-device language pairs between
// them, the automatic translation of copied text (the tovra product only) and the
// history switch and retention. It owns the engine list's model for as long as it lives.
#include "shared/hotkeys/GlobalHotkeyBinding.h"
#include "shared/settingsui/SettingsPageScroll.h"
#include "translationcard/SettingsTranslationPage.h"

#include <QList>
#include <QPointer>
#include <optional>

class LanguagePackRow;
class QMenu;
class QPushButton;
class SettingsGroup;
class SettingsPopUp;
class SettingsRow;
class SettingsRowDivider;
class SettingsSwitch;
class ShortcutJumpRow;
class TranslationProviderEditor;
class TranslationProviderRow;
class VerticalReorderList;

class SettingsTranslationSubPage : public SettingsPageScroll {
    Q_OBJECT
public:
    SettingsTranslationSubPage(const SettingsPageContext& context,
                               const TranslationSettingsServices& services, QWidget* parent = nullptr);
    ~SettingsTranslationSubPage() override;

    // The engines group's footer for a list with or without a cloud engine.
    static QString enginesFooter(bool hasCloudProvider);

    TranslationProviderListModel& model() const { return *model_; }
    ShortcutJumpRow* shortcutRow() const { return shortcut_; }
    SettingsGroup* enginesGroup() const { return engines_; }
    SettingsGroup* languagesGroup() const { return languages_; }
    // None outside the tovra product.
    SettingsGroup* behaviorGroup() const { return behavior_; }
    SettingsGroup* historyGroup() const { return history_; }

    VerticalReorderList* engineList() const { return list_; }
    QList<TranslationProviderRow*> providerRows() const;
    // Whether the engine at the position draws the divider under it.
    bool showsDividerBelow(int index) const;
    // None outside the tovra product.
    QPushButton* addButton() const { return add_; }
    QMenu* addMenu() const;
    // The open engine editor; none while nothing is edited.
    TranslationProviderEditor* editor() const;

    SettingsPopUp* targetPicker() const { return target_; }
    SettingsPopUp* secondaryPicker() const { return secondary_; }
    // The two pair rows, secondary to target first; empty while they are not shown.
    QList<LanguagePackRow*> packRows() const;

    SettingsSwitch* autoTranslateSwitch() const { return auto_; }
    SettingsSwitch* autoCloudSwitch() const { return autoCloud_; }
    SettingsRow* autoCloudRow() const { return autoCloudRow_; }
    SettingsSwitch* historySwitch() const { return record_; }
    SettingsPopUp* retentionPicker() const { return retention_; }
    SettingsRow* retentionRow() const { return retentionRow_; }

private:
    class EngineEntry;

    void buildShortcuts();
    void buildEngines();
    void buildLanguages();
    void buildBehavior();
    void buildHistory();
    void showEngines();
    void showPackRows();
    void showEditor();
    void followSettings();
    ShortcutJumpRow* makeShortcutRow(const std::optional<GlobalHotkeyBinding>& key) const;

    SettingsPageContext context_;
    TranslationSettingsServices services_;
    TranslationProviderListModel* model_;
    std::optional<GlobalHotkeyBinding> shownKey_;
    ShortcutJumpRow* shortcut_ = nullptr;
    SettingsGroup* shortcuts_ = nullptr;
    SettingsGroup* engines_ = nullptr;
    SettingsGroup* languages_ = nullptr;
    SettingsGroup* behavior_ = nullptr;
    SettingsGroup* history_ = nullptr;

    QWidget* enginesContent_ = nullptr;
    VerticalReorderList* list_ = nullptr;
    QList<EngineEntry*> entries_;
    QPushButton* add_ = nullptr;
    QPointer<TranslationProviderEditor> editor_;

    SettingsPopUp* target_ = nullptr;
    SettingsPopUp* secondary_ = nullptr;
    QList<QWidget*> packWidgets_;
    QPointer<LanguagePackRow> packForward_;
    QPointer<LanguagePackRow> packBackward_;

    SettingsSwitch* auto_ = nullptr;
    SettingsSwitch* autoCloud_ = nullptr;
    SettingsRow* autoCloudRow_ = nullptr;
    SettingsRowDivider* autoCloudDivider_ = nullptr;
    SettingsSwitch* record_ = nullptr;
    SettingsPopUp* retention_ = nullptr;
    SettingsRow* retentionRow_ = nullptr;
    SettingsRowDivider* retentionDivider_ = nullptr;
};
