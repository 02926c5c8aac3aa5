#include "translationcard/TranslationProviderRow.h"

#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsStyle.h"
#include "shared/ui/SymbolIcons.h"
#include "translation/TranslationProviderListModel.h"
#include "translationcard/TranslationSettingsGlyphs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

using Configuration = TranslationProviderConfiguration;
using Kind = TranslationProviderConfiguration::Kind;
using Verdict = TranslationProviderListModel::Verdict;

namespace {

const QString separator = QStringLiteral(" \u00B7 ");

QColor green(const QWidget*) {
    return {52, 199, 89};
}
QColor orange(const QWidget*) {
    return {255, 149, 0};
}
QColor red(const QWidget*) {
    return {255, 59, 48};
}

} // namespace

QString TranslationProviderRow::summary(const Configuration& provider, bool hasStoredKey,
                                        bool onDeviceEngineInstalled) {
    QStringList parts;
    const QString kindLabel = L(Configuration::titleKey(provider.kind));
    // An unnamed engine, or one named like its kind, does not say its kind twice.
    if (kindLabel != provider.displayName([](const QString& key) { return L(key); }))
        parts.append(kindLabel);
    if (Configuration::needsEndpointAndModel(provider.kind)) {
        const QString model = provider.model.trimmed();
        if (!model.isEmpty())
            parts.append(model);
        const QString host = QUrl(provider.endpoint).host();
        if (!host.isEmpty())
            parts.append(host);
    }
    if (provider.kind == Kind::deepL)
        parts.append(provider.deepLUsesFreeAPI ? QStringLiteral("API Free") : QStringLiteral("API Pro"));
    if (provider.isOnDevice()) {
        if (!onDeviceEngineInstalled)
            parts.append(L(QStringLiteral("translate.provider.incomplete")));
    } else if (!(provider.isComplete() && hasStoredKey)) {
        parts.append(L(hasStoredKey ? QStringLiteral("translate.provider.incomplete")
                                    : QStringLiteral("translate.provider.needsKey")));
    }
    return parts.join(separator);
}

TranslationProviderRow::TranslationProviderRow(const Configuration& provider, int index, int count,
                                               TranslationProviderListModel& model, Facts facts,
                                               QWidget* parent)
    : QWidget(parent), provider_(provider), index_(index), count_(count), model_(model),
      facts_(std::move(facts)) {
    setAttribute(Qt::WA_StyledBackground, false);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    auto* line = new QHBoxLayout;
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(8);
    grip_ = new SettingsSymbolGlyph(QStringLiteral("line.3.horizontal"), 11, &SettingsStyle::tertiary,
                                    QSize(16, 20), this);
    grip_->setToolTip(L(QStringLiteral("translate.provider.reorder")));
    grip_->setAccessibleName(grip_->toolTip());
    line->addWidget(grip_);

    auto* labels = new QVBoxLayout;
    labels->setContentsMargins(0, 0, 0, 0);
    labels->setSpacing(1);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(5);
    name_ = new QLabel(provider_.displayName([](const QString& key) { return L(key); }), this);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(SettingsStyle::system(12, QFont::Medium));
    title->addWidget(name_);
    badge_ = new AccentCapsuleLabel(L(QStringLiteral("translate.provider.default")), this);
    title->addWidget(badge_);
    title->addStretch(1);
    labels->addLayout(title);
    summary_ = new MiddleElidedLabel(this);
    summary_->setFont(SettingsStyle::system(10));
    labels->addWidget(summary_);
    line->addLayout(labels, 1);
    line->addSpacing(8);

    spinner_ = new SettingsSpinner(this);
    line->addWidget(spinner_);
    verdictMark_ = new SettingsSymbolGlyph(QString(), 14, {}, QSize(16, 16), this);
    line->addWidget(verdictMark_);

    test_ = new QPushButton(L(QStringLiteral("translate.test.run")), this);
    test_->setFont(SettingsStyle::system(11));
    test_->setAutoDefault(false);
    connect(test_, &QPushButton::clicked, this, [this] { model_.test(provider_); });
    line->addWidget(test_);
    if (!provider_.isOnDevice()) {
        edit_ = new SymbolToolButton(QStringLiteral("pencil"), L(QStringLiteral("translate.provider.edit")),
                                     this);
        connect(edit_, &QToolButton::clicked, this, &TranslationProviderRow::editProvider);
        line->addWidget(edit_);
        remove_ = new SymbolToolButton(QStringLiteral("trash"),
                                       L(QStringLiteral("translate.provider.remove")), this);
        // At once, without asking: the engine can be added again from its template.
        connect(remove_, &QToolButton::clicked, this, [this] { model_.remove(provider_); });
        line->addWidget(remove_);
    }
    column->addLayout(line);

    verdictLine_ = new InkedLabel(&SettingsStyle::secondary, this);
    verdictLine_->setWordWrap(true);
    verdictLine_->setFont(SettingsStyle::system(10));
    verdictLine_->setContentsMargins(24, 0, 0, 0);
    verdictLine_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    column->addWidget(verdictLine_);

    setIndex(index, count);
    refreshSummary();
    showVerdict();
    connect(&model_, &TranslationProviderListModel::verdictsChanged, this,
            &TranslationProviderRow::showVerdict);
    connect(&model_, &TranslationProviderListModel::testingIDChanged, this,
            &TranslationProviderRow::showVerdict);
}

QWidget* TranslationProviderRow::grip() const {
    return grip_;
}

void TranslationProviderRow::setIndex(int index, int count) {
    index_ = index;
    count_ = count;
    badge_->setVisible(index_ == 0);
}

void TranslationProviderRow::refreshSummary() {
    const bool hasKey = facts_.hasAPIKey && facts_.hasAPIKey(provider_.keychainAccount);
    const bool engine = facts_.onDeviceEngineInstalled && facts_.onDeviceEngineInstalled();
    const QString text = summary(provider_, hasKey, engine);
    summary_->setText(text);
    summary_->setVisible(!text.isEmpty());
}

void TranslationProviderRow::showVerdict() {
    const bool testing = model_.testingID() == provider_.id;
    spinner_->setVisible(testing);
    const auto found = model_.verdicts().constFind(provider_.id);
    const bool hasVerdict = !testing && found != model_.verdicts().constEnd();
    verdictMark_->setVisible(hasVerdict);
    if (hasVerdict) {
        switch (found->kind) {
        case Verdict::Kind::success:
            verdictMark_->setSymbol(QStringLiteral("checkmark.circle.fill"), &green);
            break;
        case Verdict::Kind::packMissing:
            verdictMark_->setSymbol(QStringLiteral("arrow.down.circle"), &orange);
            break;
        case Verdict::Kind::failed:
            verdictMark_->setSymbol(QStringLiteral("xmark.circle.fill"), &red);
            break;
        }
    }
    test_->setEnabled(!model_.testingID().has_value());

    const auto text = model_.verdictText(provider_);
    verdictLine_->setVisible(text.has_value());
    verdictLine_->setText(text.value_or(QString()));
    const bool failed = found != model_.verdicts().constEnd() && found->kind == Verdict::Kind::failed;
    verdictLine_->setInk(failed ? &red : &SettingsStyle::secondary);
}

void TranslationProviderRow::editProvider() {
    const bool stored = facts_.hasAPIKey && facts_.hasAPIKey(provider_.keychainAccount);
    model_.setEditing(TranslationProviderDraft{provider_, QString(), stored, false});
}
