#pragma once
#include "core/dictionary/DictionaryEntry.h"
#include "core/translation/CancellationToken.h"
#include "core/translation/TranslationLanguagePair.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "platform/Scheduler.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationPipeline.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class EditorDocumentSession;
class EditorLanguageServices;
class EditorStyleVisibility;
class EditorTranslationPipeline;
class Clipboard;
struct AnnotationElement;

// The text-recognition and translate modes of one editor: the mode flags, translate runs
// through the pipeline and their translated-text elements, the provider and the language
// pack. `aboutToChange` fires before every assignment of a published value.
class EditorTranslateSession : public QObject {
    Q_OBJECT

public:
    struct OCRState {
        enum class Case { idle, running, ready };
        Case state = Case::idle;
        bool hasText = false;
        friend bool operator==(const OCRState&, const OCRState&) = default;
    };
    struct TranslateState {
        // needsTarget: the text is already in the target and no other is set; `source`
        // holds its language.
        enum class Case { idle, running, ready, needsLanguagePack, needsTarget, failed };
        Case state = Case::idle;
        int count = 0;
        int overflow = 0;
        QString pairLabel;
        QString engine;
        std::optional<QString> source;
        QString target;
        QString message;
        friend bool operator==(const TranslateState&, const TranslateState&) = default;
    };

    // `selectTool` switches the editor to the select tool when it is not already there.
    EditorTranslateSession(EditorDocumentSession& session, const EditorStyleVisibility& visibility,
                           std::shared_ptr<EditorTranslationPipeline> pipeline,
                           std::shared_ptr<EditorLanguageServices> language,
                           std::function<void()> selectTool);
    ~EditorTranslateSession() override;

    bool ocrMode() const { return ocrMode_; }
    OCRState ocrState() const { return ocrState_; }
    bool translateMode() const { return translateMode_; }
    TranslateState translateState() const { return translateState_; }
    int translateElapsedSeconds() const { return translateElapsedSeconds_; }
    std::optional<TranslationLanguagePair> lastTranslationPair() const { return lastTranslationPair_; }
    std::optional<DictionaryEntry> dictionary() const { return dictionary_; }
    QString translateProviderID() const { return translateProviderID_; }

    void leaveOCRMode();
    void setOCRState(const OCRState& state);
    void toggleOCRMode();
    void toggleTranslate();
    void translateNow();
    void setTranslationsHidden(bool hidden);
    void switchTranslateProvider(const TranslationProviderConfiguration& configuration);
    void downloadLanguagePackAndRetry();
    void retranslate(const QString& target);
    bool copyTranslations(Clipboard& clipboard);
    static QString pairLabel(const TranslationLanguagePair& pair);
    QList<QUuid> translatedElementIDs() const;
    bool hasTranslations() const { return !translatedElementIDs().isEmpty(); }
    bool translationsHidden() const;
    bool showsTranslateRow() const;
    QList<TranslationProviderConfiguration> translateProviders() const;

signals:
    void aboutToChange();
    void ocrModeChanged(bool on);
    void ocrStateChanged();
    void translateModeChanged(bool on);
    void translateStateChanged();
    void translateElapsedSecondsChanged(int seconds);
    void lastTranslationPairChanged();
    void dictionaryChanged();
    void translateProviderIDChanged(const QString& id);

private:
    void setTranslateState(const TranslateState& state);
    void enterTranslateMode();
    void applyTranslation(const TranslationPipeline::Output& output,
                          const TranslationDiagnostics::RunPointer& run);
    void startTranslateTicker();
    void stopTranslateTicker();
    void replaceTranslations(const QList<AnnotationElement>& elements);
    void lookUpWord(const QString& text);

    EditorDocumentSession& session_;
    const EditorStyleVisibility& visibility_;
    std::shared_ptr<EditorTranslationPipeline> pipeline_;
    std::shared_ptr<EditorLanguageServices> language_;
    std::function<void()> selectTool_;
    bool ocrMode_ = false;
    OCRState ocrState_;
    bool translateMode_ = false;
    TranslateState translateState_;
    int translateElapsedSeconds_ = 0;
    std::optional<TranslationLanguagePair> lastTranslationPair_;
    std::optional<DictionaryEntry> dictionary_;
    QString translateProviderID_;
    CancellationToken translateCancellation_;
    // Tells a run's late cancellation whether the ticker is still its own.
    int translateGeneration_ = 0;
    ScheduledWork translateTicker_;
};
