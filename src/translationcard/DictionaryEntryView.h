#pragma once
#include "core/dictionary/DictionaryEntry.h"
#include "shared/ui/PanelTheme.h"

#include <QWidget>
#include <functional>
#include <optional>

class QAbstractButton;
class WordSpeaker;

// What the view is given besides the entry.
struct DictionaryEntryViewOptions {
    // Without one, the desktop's colours.
    std::optional<PanelTheme> theme = {};
    bool compact = false;
    // Picks the speaking voice; nothing else.
    std::optional<QString> detectedLanguage = {};
    // A bilingual request for this entry is running.
    bool isTranslating = false;
    // Offers the bilingual form when given; the caller decides whether it is possible.
    std::function<void()> onRequestBilingual = {};
};

// One dictionary entry: headword, pronunciations and a speak button, word forms, senses
// with their examples, phrases; or, compact, one line of the first pronunciation and the
// first sense. Draws only what it is given, without background or border; the callers
// add their own padding and width limit. The entry's texts are shown as plain text.
class DictionaryEntryView final : public QWidget {
    Q_OBJECT
public:
    using Options = DictionaryEntryViewOptions;

    DictionaryEntryView(const DictionaryEntry& entry, WordSpeaker& speaker, Options options = {},
                        QWidget* parent = nullptr);

    const DictionaryEntry& entry() const { return entry_; }
    const Options& options() const { return options_; }
    void setTheme(const std::optional<PanelTheme>& theme);
    void setCompact(bool compact);
    void setDetectedLanguage(const std::optional<QString>& language);
    void setTranslating(bool translating);
    void setOnRequestBilingual(std::function<void()> action);

    // Whether a translation adds nothing to its source: equal once whitespace is removed
    // and full-width letters, digits and punctuation are made ordinary.
    static bool echoes(const QString& a, const QString& b);
    static QString normalized(const QString& text);

protected:
    void changeEvent(QEvent* event) override;

private:
    struct Colors {
        QColor primary, secondary, tertiary, accent, accentSoft;
    };
    Colors colors() const;
    void rebuild();
    void buildCompact(const Colors& colors);
    void buildFull(const Colors& colors);
    QWidget* speakButton(int size, const Colors& colors);
    QWidget* bilingualControl(const Colors& colors);

    const DictionaryEntry entry_;
    WordSpeaker& speaker_;
    Options options_;
    bool rebuilding_ = false;
};
