#pragma once
// The state behind one floating region-translation card: the recognised (or edited)
// source text, one section per translation engine with its status and growing
// translation, dictionary entries for a single word, and the card's presentation
// (layout, text size, theme, kept flag). Main thread only; every piece of work that
// leaves it comes back before it touches the model, and is dropped once the model is gone.
#include "core/dictionary/DictionaryEntry.h"
#include "core/translation/AsyncResult.h"
#include "core/translation/CancellationToken.h"
#include "core/translation/TextBlock.h"
#include "core/translation/TranslationLanguagePair.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "platform/Scheduler.h"
#include "shared/ui/PanelTheme.h"
#include "translation/TranslationPipeline.h"
#include "translationcard/RegionTranslating.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QRectF>
#include <QSet>
#include <functional>
#include <optional>

class TranslationEnvironment;
class TranslationPreferences;
enum class TranslationTargetReach;
class TranslationSystem;
class WordSpeaker;

// What a card reaches outside itself. The app fills it over the real services
// (TranslationCardServices::live); tests give fakes.
struct TranslationCardServices {
    using PartialCallback = std::function<void(const QString&)>;

    TranslationPreferences* preferences = nullptr;
    // What the timing log and the failure lines read; outlives the card.
    TranslationEnvironment* environment = nullptr;
    Scheduler* scheduler = nullptr;
    std::function<PanelTheme()> theme;
    // Whether an engine can translate now (installed on-device engine; cloud: complete
    // configuration and a stored key).
    std::function<bool(const TranslationProviderConfiguration&)> isReady;
    // Whether the on-device engine itself is installed, which a pack download needs.
    std::function<bool()> onDeviceEngineInstalled;
    // Whether an engine translates from a source language into a target; without it every
    // target counts as reachable.
    std::function<TranslationTargetReach(const TranslationProviderConfiguration&, const QString& source,
                                         const QString& target)>
        targetReach;
    std::function<void(const QImage&, const TranslationDiagnostics::RunPointer&,
                       std::function<void(QList<TextBlock>)>)>
        recognize;
    std::function<void(const QList<TextBlock>&, const QImage&,
                       const std::optional<TranslationProviderConfiguration>&, PartialCallback,
                       const TranslationDiagnostics::RunPointer&, AsyncCallback<TranslationPipeline::Output>)>
        translateBlocks;
    // One edited text through the translation service, recorded in the history.
    std::function<void(const QString&, const std::optional<TranslationProviderConfiguration>&,
                       PartialCallback, const TranslationDiagnostics::RunPointer&,
                       AsyncCallback<TranslationPipeline::Output>)>
        translateText;
    // The entry of a text that is one word; none otherwise. Completes on the main thread.
    std::function<void(const QString&, std::function<void(std::optional<DictionaryEntry>)>)> dictionaryEntry;
    // The entry with its senses in the target language; completes on the main thread.
    std::function<void(const DictionaryEntry&, const QString& target,
                       const std::optional<TranslationProviderConfiguration>&,
                       std::function<void(std::optional<DictionaryEntry>)>)>
        bilingualEntry;
    std::function<void(const std::optional<QString>& source, const QString& target, AsyncCallback<bool>)>
        downloadPack;
    std::function<std::optional<QString>()> sessionTargetOverride;
    std::function<void(const QString&)> setSessionTargetOverride;
    // The card view's: the speaker of dictionary entries and whether any engine can run.
    WordSpeaker* speaker = nullptr;
    std::function<bool()> isAvailable;

    // The real services: the translation service and pipeline, the preferences,
    // availability, dictionary and pack downloader of the process.
    static TranslationCardServices live(TranslationSystem& system, Scheduler& scheduler,
                                        std::function<PanelTheme()> theme);
};

class TranslationResultModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    Q_PROPERTY(int elapsedSeconds READ elapsedSeconds NOTIFY changed)
    Q_PROPERTY(QString sourceDraft READ sourceDraft WRITE setSourceDraft NOTIFY changed)
    Q_PROPERTY(bool isKeptOnScreen READ isKeptOnScreen WRITE setKeptOnScreen NOTIFY changed)
    Q_PROPERTY(double fontSize READ fontSize NOTIFY changed)
public:
    enum class Phase { recognizing, ready, empty };
    Q_ENUM(Phase)
    enum class CopiedColumn { source, translation };

    struct EngineStatus {
        enum class Kind { needsPack, needsTarget, failed, idle, running, ready };
        Kind kind = Kind::idle;
        // needsPack's source.
        std::optional<QString> source;
        // needsPack's target, needsTarget's detected language, failed's message.
        QString text;

        static EngineStatus needsPack(const std::optional<QString>& source, const QString& target) {
            return {Kind::needsPack, source, target};
        }
        static EngineStatus needsTarget(const QString& detected) { return {Kind::needsTarget, {}, detected}; }
        static EngineStatus failed(const QString& message) { return {Kind::failed, {}, message}; }
        static EngineStatus idle() { return {Kind::idle, {}, {}}; }
        static EngineStatus running() { return {Kind::running, {}, {}}; }
        static EngineStatus ready() { return {Kind::ready, {}, {}}; }
        // Case and payload; texts compare in their composed (NFC) form.
        bool operator==(const EngineStatus& other) const;
    };

    using Actions = RegionTranslating::Actions;
    static constexpr double copiedSeconds = 1.5;
    static constexpr double pinAnchorOffset = 24;
    static constexpr double pinAnchorMinimumWidth = 240;

    TranslationResultModel(TranslationCardServices services, const QImage& image, const QRectF& screenRect,
                           Actions actions, QObject* parent = nullptr);
    // A card reopened from the history: no image, one finished translation.
    TranslationResultModel(TranslationCardServices services, const QString& source,
                           const QString& translation, const TranslationLanguagePair& pair,
                           const QString& engine, const QRectF& screenRect, Actions actions,
                           QObject* parent = nullptr);
    ~TranslationResultModel() override;

    // The sections that open first: the first engine and every on-device engine.
    static QSet<QString> initialExpansion(const QList<TranslationProviderConfiguration>& providers);

    // Runs and recognition
    void start();
    void cancel();
    void translateExpanded(const TranslationDiagnostics::RunPointer& run = {});
    void translate(const QString& engineID, const TranslationDiagnostics::RunPointer& run = {});
    void downloadPackAndRetry(const QString& engineID);

    // Sections
    void toggleSection(const QString& engineID);
    void selectProvider(const TranslationProviderConfiguration& configuration);
    void dismissLanguageHint();

    // Dictionary, copy, pin, text size
    void lookUpWord();
    void lookUpTranslatedWord();
    void requestBilingualDictionary();
    void copySource();
    void copyTranslation(const QString& engineID);
    // The translation column's copy: the selected engine's trimmed text, when there is one.
    void copyTranslationText();
    void flashCopied(CopiedColumn column);
    void pinText(CopiedColumn column, bool bilingual);
    void pinTranslation(const QString& engineID, bool bilingual);
    void setFontSize(double size);
    void scrollFontSize(double delta);

    // State
    Phase phase() const { return phase_; }
    int elapsedSeconds() const { return elapsedSeconds_; }
    const PanelTheme& theme() const { return theme_; }
    void setTheme(const PanelTheme& theme);
    std::optional<CopiedColumn> copied() const { return copied_; }
    std::optional<QString> copiedEngineID() const { return copiedEngineID_; }
    bool isKeptOnScreen() const { return isKeptOnScreen_; }
    void setKeptOnScreen(bool kept);
    const QString& sourceDraft() const { return sourceDraft_; }
    void setSourceDraft(const QString& text);
    bool sourceWasEdited() const { return sourceWasEdited_; }
    void setSourceWasEdited(bool edited);
    // What an edit in the view sets: the text, whether it differs from the recognised
    // text, and a new lookup of the word.
    void editSource(const QString& text);
    // Translate the edit again: the outputs go, every open section runs.
    void submitSource();
    const std::optional<DictionaryEntry>& dictionary() const { return dictionary_; }
    const std::optional<DictionaryEntry>& targetDictionary() const { return targetDictionary_; }
    bool isLoadingBilingual() const { return isLoadingBilingual_; }
    TranslationCardLayout layout() const { return layout_; }
    void setLayout(TranslationCardLayout layout);
    double fontSize() const { return fontSize_; }
    double scrollRemainder() const { return scrollRemainder_; }
    const QImage& image() const { return image_; }
    bool hasImage() const { return !image_.isNull(); }
    const QRectF& screenRect() const { return screenRect_; }
    const QList<TextBlock>& blocks() const { return blocks_; }
    const QHash<QString, TranslationPipeline::Output>& outputs() const { return outputs_; }
    void setOutputs(const QHash<QString, TranslationPipeline::Output>& outputs);
    // An edit of an engine's translation in the card.
    void editDraft(const QString& engineID, const QString& text);
    bool contentScrolls() const { return contentScrolls_; }
    void setContentScrolls(bool scrolls);
    const QSet<QString>& expanded() const { return expanded_; }
    const QHash<QString, QString>& drafts() const { return drafts_; }
    const QHash<QString, EngineStatus>& statuses() const { return statuses_; }
    std::optional<EngineStatus> status(const QString& engineID) const;
    const QString& selectedProviderID() const { return selectedProviderID_; }
    const std::optional<TranslationLanguagePair>& lastPair() const { return lastPair_; }
    const QString& pairLabel() const { return pairLabel_; }
    bool showsLanguageHint() const { return showsLanguageHint_; }
    bool hasTicker() const { return ticker_.isValid() && !ticker_.isCancelled(); }

    // Derived
    QString translationDraft() const;
    std::optional<QString> translationText() const;
    QString recognizedText() const;
    QString dictionaryTranslation() const;
    bool isTranslatingAnything() const;
    bool hasResult(const QString& engineID) const { return outputs_.contains(engineID); }
    QList<TranslationProviderConfiguration> providers() const;
    // Up to `limit` target languages for the engine's text in `detected`: those it reaches
    // now first, then those it reaches once their language data is installed.
    QStringList suggestedTargets(const QString& engineID, const QString& detected, int limit) const;
    TranslationPreferences& preferences() const { return *services_.preferences; }

    // Set by the controller when it installs the card.
    std::function<void()> onDismiss = [] {};
    std::function<void(bool)> onKeptOnScreenChanged = [](bool) {};

signals:
    // Any published field changed.
    void changed();

private:
    struct EngineRun {
        quint64 generation = 0;
        CancellationToken token;
    };

    void openLeadingSection();
    void runTranslation(const QString& engineID, quint64 generation,
                        const TranslationDiagnostics::RunPointer& run);
    void finishRun(const QString& engineID, quint64 generation, const TranslationDiagnostics::RunPointer& run,
                   AsyncResult<TranslationPipeline::Output> result);
    bool isCurrentRun(const QString& engineID, quint64 generation) const;
    void countLanguageHintShowing();
    void startTicker();
    void stopTickerIfIdle();
    void setStatus(const QString& engineID, const EngineStatus& status);
    void setDraft(const QString& engineID, const QString& draft);
    std::optional<TranslationPipeline::Output> output() const;
    void lookUp(const QString& text, bool target);
    void pin(const QString& text);
    QString leadingEngineID() const;

    TranslationCardServices services_;
    Phase phase_ = Phase::recognizing;
    int elapsedSeconds_ = 0;
    PanelTheme theme_;
    std::optional<CopiedColumn> copied_;
    std::optional<QString> copiedEngineID_;
    bool isKeptOnScreen_ = false;
    QString sourceDraft_;
    bool sourceWasEdited_ = false;
    std::optional<DictionaryEntry> dictionary_;
    std::optional<DictionaryEntry> targetDictionary_;
    bool isLoadingBilingual_ = false;
    std::optional<CancellationToken> dictionaryTask_;
    std::optional<CancellationToken> targetDictionaryTask_;
    TranslationCardLayout layout_ = TranslationCardLayout::vertical;
    double fontSize_ = 13;
    double scrollRemainder_ = 0;
    const QImage image_;
    const QRectF screenRect_;
    const Actions actions_;
    QList<TextBlock> blocks_;
    QHash<QString, TranslationPipeline::Output> outputs_;
    bool contentScrolls_ = false;
    QSet<QString> expanded_;
    QHash<QString, QString> drafts_;
    QHash<QString, EngineStatus> statuses_;
    QString selectedProviderID_;
    // The run under way per engine; a run that ended or was replaced is no longer here.
    QHash<QString, EngineRun> engineTasks_;
    quint64 nextGeneration_ = 0;
    std::optional<CancellationToken> task_;
    ScheduledWork ticker_;
    std::optional<TranslationLanguagePair> lastPair_;
    QString pairLabel_;
    bool showsLanguageHint_ = false;
    bool languageHintCounted_ = false;
};
