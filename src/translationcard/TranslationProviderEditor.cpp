#include "translationcard/TranslationProviderEditor.h"

#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsGroup.h"
#include "shared/settingsui/SettingsLabel.h"
#include "shared/settingsui/SettingsPopUp.h"
#include "shared/settingsui/SettingsRow.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/settingsui/SettingsSwitch.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int dialogWidth = 460;
constexpr int fieldWidth = 250;

QLineEdit* field(const QString& text, const QString& label, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setFixedWidth(fieldWidth);
    edit->setAccessibleName(label);
    return edit;
}

} // namespace

QString TranslationProviderEditor::endpointPlaceholder(Kind kind) {
    return kind == Kind::anthropic ? QStringLiteral("https://api.anthropic.com/v1")
                                   : QStringLiteral("https://api.openai.com/v1");
}

QString TranslationProviderEditor::modelPlaceholder(Kind kind) {
    return kind == Kind::anthropic ? QStringLiteral("claude-haiku-4-5-20251001")
                                   : QStringLiteral("gpt-4o-mini");
}

QString TranslationProviderEditor::keyPlaceholder(bool hasStoredKey) {
    return hasStoredKey ? L(QStringLiteral("translate.provider.keyStored")) : QStringLiteral("sk-\u2026");
}

TranslationProviderEditor::TranslationProviderEditor(const TranslationProviderDraft& draft, QWidget* parent)
    : QDialog(parent), draft_(draft) {
    setObjectName(QStringLiteral("translationProviderEditor"));
    setWindowTitle(L(QStringLiteral("translate.provider.editTitle")));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(dialogWidth);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(18, 18, 18, 18);
    column->setSpacing(14);

    auto* title = new QLabel(L(QStringLiteral("translate.provider.editTitle")), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(SettingsStyle::system(14, QFont::DemiBold));
    column->addWidget(title);

    const TranslationProviderConfiguration& configuration = draft_.configuration;
    auto* form = new SettingsGroupCard(this);
    const QString nameLabel = L(QStringLiteral("translate.provider.name"));
    name_ = field(configuration.name, nameLabel, form);
    connect(name_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.configuration.name = text;
        updateSavable();
    });
    form->addRow(new SettingsRow(nameLabel, name_));
    form->addRow(new SettingsRowDivider);

    // Every kind but the on-device engine, which is never added or edited here.
    QList<SettingsChoice> kinds;
    for (Kind kind : {Kind::openAICompatible, Kind::anthropic, Kind::deepL})
        kinds.append({L(TranslationProviderConfiguration::titleKey(kind)), toRawValue(kind)});
    kind_ = new SettingsPopUp(kinds, form);
    kind_->setValue(toRawValue(configuration.kind));
    kind_->setAccessibleName(L(QStringLiteral("translate.provider.kind")));
    connect(kind_, &SettingsPopUp::chosen, this, [this](const QVariant& tag) {
        if (const auto kind = fromRawValue<Kind>(tag.toString())) {
            // Only the kind changes: the other fields keep what was typed, shown or not.
            draft_.configuration.kind = *kind;
            followKind();
        }
    });
    form->addRow(new SettingsRow(L(QStringLiteral("translate.provider.kind")), kind_));

    const QString endpointLabel = L(QStringLiteral("translate.cloud.endpoint"));
    endpoint_ = field(configuration.endpoint, endpointLabel, form);
    connect(endpoint_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.configuration.endpoint = text;
        updateSavable();
    });
    const QString modelLabel = L(QStringLiteral("translate.cloud.model"));
    model_ = field(configuration.model, modelLabel, form);
    connect(model_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.configuration.model = text;
        updateSavable();
    });
    endpointRows_ = {new SettingsRowDivider, new SettingsRow(endpointLabel, endpoint_),
                     new SettingsRowDivider, new SettingsRow(modelLabel, model_)};
    for (QWidget* row : endpointRows_)
        form->addRow(row);

    freePlan_ = new SettingsSwitch(form);
    freePlan_->setChecked(configuration.deepLUsesFreeAPI);
    freePlan_->setAccessibleName(L(QStringLiteral("translate.deepl.free")));
    connect(freePlan_, &QAbstractButton::toggled, this, [this](bool on) {
        draft_.configuration.deepLUsesFreeAPI = on;
        updateSavable();
    });
    freePlanRows_ = {new SettingsRowDivider,
                     new SettingsRow(L(QStringLiteral("translate.deepl.free")), freePlan_)};
    for (QWidget* row : freePlanRows_)
        form->addRow(row);

    form->addRow(new SettingsRowDivider);
    const QString keyLabel = L(QStringLiteral("translate.cloud.apiKey"));
    key_ = field(draft_.apiKey, keyLabel, form);
    // The key is a secret: never shown, and kept out of input methods' memories.
    key_->setEchoMode(QLineEdit::Password);
    key_->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText);
    key_->setPlaceholderText(keyPlaceholder(draft_.hasStoredKey));
    connect(key_, &QLineEdit::textEdited, this, [this](const QString& text) {
        draft_.apiKey = text;
        updateSavable();
    });
    form->addRow(new SettingsRow(keyLabel, key_));
    column->addWidget(form);

    hint_ = new SettingsLabel(QString(), SettingsLabel::Ink::secondary, this);
    hint_->setTextFormat(Qt::PlainText);
    hint_->setFont(SettingsStyle::system(11));
    hint_->setWordWrap(true);
    column->addWidget(hint_);

    error_ = new SettingsLabel(QString(), SettingsLabel::Ink::warning, this);
    error_->setObjectName(QStringLiteral("providerEditorError"));
    error_->setTextFormat(Qt::PlainText);
    error_->setFont(SettingsStyle::system(11, QFont::Medium));
    error_->setWordWrap(true);
    error_->hide();
    column->addWidget(error_);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    cancel_ = new QPushButton(L(QStringLiteral("common.cancel")), this);
    cancel_->setAutoDefault(false);
    connect(cancel_, &QPushButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });
    buttons->addWidget(cancel_);
    save_ = new QPushButton(L(QStringLiteral("common.save")), this);
    // Return presses Save, and only while it is enabled.
    save_->setDefault(true);
    connect(save_, &QPushButton::clicked, this, [this] {
        if (draft_.isSavable() && onSave)
            onSave(draft_);
    });
    buttons->addWidget(save_);
    column->addLayout(buttons);

    followKind();
}

bool TranslationProviderEditor::showsEndpointAndModel() const {
    return TranslationProviderConfiguration::needsEndpointAndModel(draft_.configuration.kind);
}

bool TranslationProviderEditor::showsFreePlan() const {
    return draft_.configuration.kind == Kind::deepL;
}

void TranslationProviderEditor::followKind() {
    const Kind kind = draft_.configuration.kind;
    for (QWidget* row : endpointRows_)
        row->setVisible(showsEndpointAndModel());
    for (QWidget* row : freePlanRows_)
        row->setVisible(showsFreePlan());
    endpoint_->setPlaceholderText(endpointPlaceholder(kind));
    model_->setPlaceholderText(modelPlaceholder(kind));
    hint_->setText(L(kind == Kind::anthropic ? QStringLiteral("translate.provider.hint.anthropic")
                                             : QStringLiteral("translate.cloud.apiKey.desc")));
    updateSavable();
    adjustSize();
}

void TranslationProviderEditor::updateSavable() {
    save_->setEnabled(draft_.isSavable());
}

void TranslationProviderEditor::setError(const std::optional<QString>& message) {
    error_->setText(message.value_or(QString()));
    error_->setVisible(message.has_value());
    adjustSize();
}

void TranslationProviderEditor::finish() {
    finishing_ = true;
    done(QDialog::Rejected);
}

void TranslationProviderEditor::reject() {
    // Escape and the window's close button cancel like the Cancel button; the owner closes.
    if (!finishing_ && onCancel)
        return onCancel();
    QDialog::reject();
}
