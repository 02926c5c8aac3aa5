#pragma once
// What the toolbar's translate row and translate button ask of the translation
// preferences: the engines and whether each can translate now, the offered target
// languages and the default one, and the view of a looked-up word. The program gives
// its toolbars the configured services; `unconfigured()` stands in where none are given.
#include "core/dictionary/DictionaryEntry.h"
#include "core/translation/TranslationProviderConfiguration.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

class TranslateRowServices {
public:
    virtual ~TranslateRowServices() = default;

    // The configured engines, in the user's order.
    virtual QList<TranslationProviderConfiguration> providers() = 0;
    // Whether the engine can translate now: the on-device one when Apertium's programs
    // are installed, a cloud one when complete and its key is stored.
    virtual bool isUsable(const TranslationProviderConfiguration& configuration) = 0;
    // The localization key that explains why no engine can translate.
    virtual QString unavailableReasonKey() = 0;
    // The offered target languages, in menu order.
    virtual QStringList offeredLanguages() = 0;
    // The default target language.
    virtual QString targetLanguage() = 0;
    // Up to `limit` targets for a text in `detected` through the engine: those it
    // translates into now first, then those it reaches once their pair is installed.
    virtual QStringList suggestedTargets(const TranslationProviderConfiguration& engine,
                                         const QString& detected, int limit) = 0;
    // Makes the code the default target language.
    virtual void makeDefaultTarget(const QString& code) = 0;
    // The compact view of a dictionary entry, at most `maximumWidth` points wide.
    virtual QWidget* dictionaryView(const DictionaryEntry& entry,
                                    const std::optional<QString>& detectedLanguage, int maximumWidth,
                                    QWidget* parent) = 0;

    // At least one engine can translate now.
    bool isAvailable();

    // The 20 target languages the menus offer.
    static QStringList defaultOfferedLanguages();
    // For a toolbar given no translation services (developer tools, tests of other
    // rows): no engine, so the translate button says why; the default languages, target
    // English. Reads and keeps nothing.
    static TranslateRowServices& unconfigured();
};
