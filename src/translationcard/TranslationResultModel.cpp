#include "translationcard/TranslationResultModel.h"

#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/TranslationCardGeometry.h"

namespace {

QString composed(const QString& text) {
    return text.normalized(QString::NormalizationForm_C);
}

} // namespace

bool TranslationResultModel::EngineStatus::operator==(const EngineStatus& other) const {
    if (kind != other.kind || source.has_value() != other.source.has_value())
        return false;
    if (source && composed(*source) != composed(*other.source))
        return false;
    return composed(text) == composed(other.text);
}

TranslationResultModel::TranslationResultModel(TranslationCardServices services, const QImage& image,
                                               const QRectF& screenRect, Actions actions, QObject* parent)
    : QObject(parent), services_(std::move(services)), image_(image), screenRect_(screenRect),
      actions_(std::move(actions)) {
    if (services_.theme)
        theme_ = services_.theme();
    TranslationPreferences& preferences = *services_.preferences;
    layout_ = preferences.cardLayout();
    fontSize_ = preferences.cardFontSize();
    const auto list = preferences.providers();
    selectedProviderID_ = list.isEmpty() ? TranslationProviderConfiguration::onDeviceID : list.first().id;
    showsLanguageHint_ = preferences.showsLanguageHint();
}

TranslationResultModel::TranslationResultModel(TranslationCardServices services, const QString& source,
                                               const QString& translation,
                                               const TranslationLanguagePair& pair, const QString& engine,
                                               const QRectF& screenRect, Actions actions, QObject* parent)
    : TranslationResultModel(std::move(services), QImage(), screenRect, std::move(actions), parent) {
    phase_ = Phase::ready;
    sourceDraft_ = source;
    lastPair_ = pair;
    pairLabel_ = LanguageDisplayName::pair(pair.source, pair.target);
    // The engine that made it, by the name it had then; an engine renamed or removed since
    // leaves the default engine, which shows the stored translation all the same.
    for (const auto& configuration : providers()) {
        if (configuration.displayName([](const QString& key) { return L(key); }) == engine) {
            selectedProviderID_ = configuration.id;
            break;
        }
    }
    drafts_.insert(selectedProviderID_, translation);
    statuses_.insert(selectedProviderID_, EngineStatus::ready());
    expanded_ = {selectedProviderID_};
}

TranslationResultModel::~TranslationResultModel() {
    cancel();
}

QSet<QString>
TranslationResultModel::initialExpansion(const QList<TranslationProviderConfiguration>& providers) {
    QSet<QString> ids;
    if (providers.isEmpty())
        return ids;
    ids.insert(providers.first().id);
    for (const auto& configuration : providers) {
        if (configuration.isOnDevice())
            ids.insert(configuration.id);
    }
    return ids;
}

QList<TranslationProviderConfiguration> TranslationResultModel::providers() const {
    return services_.preferences->providers();
}

QStringList TranslationResultModel::suggestedTargets(const QString& engineID, const QString& detected,
                                                     int limit) const {
    std::function<TranslationTargetReach(const QString&)> reach;
    if (services_.targetReach) {
        const TranslationProviderConfiguration configuration =
            services_.preferences->provider(engineID).value_or(TranslationProviderConfiguration::onDevice());
        reach = [this, configuration, detected](const QString& target) {
            return services_.targetReach(configuration, detected, target);
        };
    }
    return services_.preferences->suggestedTargets(detected, limit, reach);
}

void TranslationResultModel::openLeadingSection() {
    if (!expanded_.isEmpty())
        return;
    const auto list = providers();
    if (list.isEmpty())
        return;
    expanded_ = initialExpansion(list);
    selectedProviderID_ = list.first().id;
    emit changed();
}

void TranslationResultModel::toggleSection(const QString& engineID) {
    if (!expanded_.contains(engineID)) {
        expanded_.insert(engineID);
        selectedProviderID_ = engineID;
        emit changed();
        lookUpTranslatedWord();
        const auto current = status(engineID);
        if (!hasResult(engineID) && !(current && current->kind == EngineStatus::Kind::running))
            translate(engineID);
        return;
    }
    expanded_.remove(engineID);
    if (selectedProviderID_ == engineID) {
        for (const auto& configuration : providers()) {
            if (expanded_.contains(configuration.id)) {
                selectedProviderID_ = configuration.id;
                emit changed();
                lookUpTranslatedWord();
                return;
            }
        }
    }
    emit changed();
}

void TranslationResultModel::selectProvider(const TranslationProviderConfiguration& configuration) {
    selectedProviderID_ = configuration.id;
    lookUpTranslatedWord();
    expanded_.insert(configuration.id);
    emit changed();
    const auto current = status(configuration.id);
    if (!hasResult(configuration.id) && !(current && current->kind == EngineStatus::Kind::running))
        translate(configuration.id);
}

void TranslationResultModel::dismissLanguageHint() {
    if (!showsLanguageHint_)
        return;
    showsLanguageHint_ = false;
    services_.preferences->setLanguageHintDismissed(true);
    emit changed();
}

void TranslationResultModel::countLanguageHintShowing() {
    if (!showsLanguageHint_ || languageHintCounted_)
        return;
    languageHintCounted_ = true;
    services_.preferences->languageHintWasShown();
}

// Published fields

void TranslationResultModel::setTheme(const PanelTheme& theme) {
    if (theme_ == theme)
        return;
    theme_ = theme;
    emit changed();
}

void TranslationResultModel::setKeptOnScreen(bool kept) {
    if (isKeptOnScreen_ == kept)
        return;
    isKeptOnScreen_ = kept;
    emit changed();
    onKeptOnScreenChanged(kept);
}

void TranslationResultModel::setSourceDraft(const QString& text) {
    if (sourceDraft_ == text)
        return;
    sourceDraft_ = text;
    emit changed();
}

void TranslationResultModel::setSourceWasEdited(bool edited) {
    if (sourceWasEdited_ == edited)
        return;
    sourceWasEdited_ = edited;
    emit changed();
}

void TranslationResultModel::editSource(const QString& text) {
    setSourceDraft(text);
    setSourceWasEdited(text != recognizedText());
    lookUpWord();
}

void TranslationResultModel::submitSource() {
    setOutputs({});
    translateExpanded();
}

void TranslationResultModel::setLayout(TranslationCardLayout layout) {
    if (layout_ == layout)
        return;
    layout_ = layout;
    services_.preferences->setCardLayout(layout);
    emit changed();
}

void TranslationResultModel::setOutputs(const QHash<QString, TranslationPipeline::Output>& outputs) {
    outputs_ = outputs;
    emit changed();
}

void TranslationResultModel::editDraft(const QString& engineID, const QString& text) {
    if (drafts_.value(engineID) == text && drafts_.contains(engineID))
        return;
    setDraft(engineID, text);
}

void TranslationResultModel::setContentScrolls(bool scrolls) {
    if (contentScrolls_ == scrolls)
        return;
    contentScrolls_ = scrolls;
    emit changed();
}

void TranslationResultModel::setStatus(const QString& engineID, const EngineStatus& status) {
    statuses_.insert(engineID, status);
    emit changed();
}

void TranslationResultModel::setDraft(const QString& engineID, const QString& draft) {
    drafts_.insert(engineID, draft);
    emit changed();
}

std::optional<TranslationResultModel::EngineStatus>
TranslationResultModel::status(const QString& engineID) const {
    const auto found = statuses_.constFind(engineID);
    if (found == statuses_.constEnd())
        return std::nullopt;
    return *found;
}

// Derived values

QString TranslationResultModel::translationDraft() const {
    return drafts_.value(selectedProviderID_);
}

std::optional<QString> TranslationResultModel::translationText() const {
    const QString text = translationDraft().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QString TranslationResultModel::recognizedText() const {
    QStringList texts;
    texts.reserve(blocks_.size());
    for (const auto& block : blocks_)
        texts.append(block.text);
    return texts.join(u'\n');
}

QString TranslationResultModel::leadingEngineID() const {
    const auto list = providers();
    return list.isEmpty() ? selectedProviderID_ : list.first().id;
}

QString TranslationResultModel::dictionaryTranslation() const {
    return drafts_.value(leadingEngineID());
}

bool TranslationResultModel::isTranslatingAnything() const {
    for (const auto& value : statuses_) {
        if (value.kind == EngineStatus::Kind::running)
            return true;
    }
    return false;
}

std::optional<TranslationPipeline::Output> TranslationResultModel::output() const {
    const auto found = outputs_.constFind(selectedProviderID_);
    if (found == outputs_.constEnd())
        return std::nullopt;
    return *found;
}
