#pragma once
// The view that fills one translation card: its plate and border, the resize grip, the
// header (drag strip, title, layout, target-language and keep controls) and the shared
// language menu. The area below the header is the card's content; the view hands its
// height and layout changes to the panel after the update that caused them.
#include <QHash>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <optional>

class CardResizeGrip;
class CardWindowDragHandle;
class QLabel;
class QMenu;
class TranslationResultModel;
class TranslationResultPanel;
class WordSpeaker;
struct TranslationCardServices;
struct TranslationProviderConfiguration;
namespace TranslationCardParts {
class CardContent;
}

// How the card's content reports its height: 0 when nothing reports, the largest of
// several reports otherwise.
struct CardContentHeightKey {
    static constexpr double defaultValue = 0;
    static double reduce(double value, double next) { return std::max(value, next); }
};

class TranslationResultView : public QWidget {
    Q_OBJECT
public:
    static constexpr int padding = 4;
    static constexpr int spacing = 6;
    static constexpr int headerHeight = 22;
    static constexpr double cornerRadius = 12;

    struct Services {
        // The session's target override (shared by every card) and its setter.
        std::function<std::optional<QString>()> sessionTargetOverride;
        std::function<void(const QString&)> setSessionTargetOverride;
        // Speaks dictionary entries; without one the entries are not shown.
        WordSpeaker* speaker = nullptr;
        // Whether any engine can translate now (a bilingual entry is offered only then).
        std::function<bool()> isAvailable;
        // Whether an engine can translate now (its tab is drawn plainly).
        std::function<bool(const TranslationProviderConfiguration&)> isReady;

        static Services of(const TranslationCardServices& cards);
    };

    TranslationResultView(TranslationResultModel& model, Services services, QWidget* parent = nullptr);

    // The title the header shows for the model's state.
    static QString headerTitle(const TranslationResultModel& model);
    // The card's current target: the selected output's, the last pair's, the session's,
    // else the preferred one.
    QString currentTarget() const;
    // The language menu's entries, built afresh each time it opens.
    void fillLanguageMenu(QMenu& menu);

    TranslationResultModel& model() const { return model_; }
    const Services& services() const { return services_; }

    // Hover keys: the control (header button, panel button, tab, section header) and the
    // section or column under the pointer. Leaving clears a key only if it still holds it.
    std::optional<QString> hoveredButton() const { return hoveredButton_; }
    void setHoveredButton(const std::optional<QString>& id);
    void clearHoveredButton(const QString& id);
    std::optional<QString> hoveredPanel() const { return hoveredPanel_; }
    void setHoveredPanel(const std::optional<QString>& id);
    void clearHoveredPanel(const QString& id);

    // Heights the editors last reported: the source's, and each engine's translation's.
    double sourceHeight() const { return sourceHeight_; }
    void setSourceHeight(double height);
    double engineHeight(const QString& engineID) const { return engineHeights_.value(engineID, 0); }
    void setEngineHeight(const QString& engineID, double height);

    // The language choice of the menu and the target chooser: the session's target, the
    // hint dismissed, the outputs dropped and the open sections translated again.
    void chooseLanguage(const QString& code);
    // A dragged engine section dropped at another place: the engine order is stored.
    void commitReorder(int from, int to);
    // A language's name in the interface's locale.
    static QString languageName(const QString& code);
    TranslationCardParts::CardContent* cardContent() const { return cardContent_; }
    // The area below the header that the columns fill.
    QWidget* content() const { return content_; }
    // The content's measured height, handed to the panel on the next turn of the loop.
    void reportContentHeight(double height);
    QLabel* titleLabel() const { return title_; }
    QWidget* headerButton(const QString& id) const;

signals:
    // A hover key changed; the controls that draw it repaint.
    void hoverChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    TranslationResultPanel* panel() const;
    void refresh();

    TranslationResultModel& model_;
    Services services_;
    std::optional<QString> hoveredButton_;
    std::optional<QString> hoveredPanel_;
    double sourceHeight_ = 0;
    QHash<QString, double> engineHeights_;
    TranslationCardParts::CardContent* cardContent_ = nullptr;
    CardWindowDragHandle* background_ = nullptr;
    CardWindowDragHandle* titleStrip_ = nullptr;
    QLabel* titleIcon_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* content_ = nullptr;
    CardResizeGrip* grip_ = nullptr;
    QList<QWidget*> buttons_;
    int lastLayout_ = -1;
};
