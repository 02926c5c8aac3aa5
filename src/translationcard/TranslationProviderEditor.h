#pragma once
// The window-modal dialog in which the user sets up one cloud translation engine: name,
// kind, address and model (chat and Anthropic kinds), DeepL plan and API key. It edits a
// copy of the draft and saves nothing itself: Save hands the copy to its owner, Cancel
// (or closing the dialog) tells the owner to drop it, and the owner closes the dialog.
// A reason the owner could not save is shown above the buttons.
#include "translation/TranslationProviderListModel.h"

#include <QDialog>
#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class SettingsPopUp;
class SettingsRow;
class SettingsRowDivider;
class SettingsSwitch;

class TranslationProviderEditor : public QDialog {
    Q_OBJECT
public:
    using Kind = TranslationProviderConfiguration::Kind;

    explicit TranslationProviderEditor(const TranslationProviderDraft& draft, QWidget* parent = nullptr);

    std::function<void(const TranslationProviderDraft&)> onSave;
    std::function<void()> onCancel;

    static QString endpointPlaceholder(Kind kind);
    static QString modelPlaceholder(Kind kind);
    static QString keyPlaceholder(bool hasStoredKey);

    const TranslationProviderDraft& draft() const { return draft_; }
    // Why the last save failed; none hides the line.
    void setError(const std::optional<QString>& message);
    // Closes the dialog without telling the owner (the owner dropped the draft).
    void finish();

    QLineEdit* nameField() const { return name_; }
    SettingsPopUp* kindPicker() const { return kind_; }
    QLineEdit* endpointField() const { return endpoint_; }
    QLineEdit* modelField() const { return model_; }
    SettingsSwitch* freePlanSwitch() const { return freePlan_; }
    QLineEdit* keyField() const { return key_; }
    QLabel* hintLabel() const { return hint_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Whether the address and model rows, or the plan row, are shown for the kind.
    bool showsEndpointAndModel() const;
    bool showsFreePlan() const;

public slots:
    void reject() override;

private:
    void followKind();
    void updateSavable();

    TranslationProviderDraft draft_;
    bool finishing_ = false;
    QLineEdit* name_;
    SettingsPopUp* kind_;
    QLineEdit* endpoint_;
    QLineEdit* model_;
    SettingsSwitch* freePlan_;
    QLineEdit* key_;
    QList<QWidget*> endpointRows_;
    QList<QWidget*> freePlanRows_;
    QLabel* hint_;
    QLabel* error_;
    QPushButton* cancel_;
    QPushButton* save_;
};
