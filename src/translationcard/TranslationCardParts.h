#pragma once
// The pieces below a translation card's header: the small hover-driven controls every
// section shares, and the sections, columns and arrangements made of them. Each piece
// reads the card's model and the view's hover state whenever it is synced; the editors
// live as long as their piece, so a caret survives the model's changes.
#include "core/dictionary/DictionaryEntry.h"
#include "core/translation/TranslationProviderConfiguration.h"
#include "translationcard/TranslationResultModel.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class CardTextEditor;
class DictionaryEntryView;
struct DictionaryEntryViewOptions;
class EasedValue;
class QBoxLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class TranslationResultView;
class VerticalReorderList;

namespace TranslationCardParts {

constexpr double sectionCorner = 8;
constexpr int actionRowHeight = 26;
constexpr double actionRowFadeSeconds = 0.12;
constexpr int panelButtonSide = 22;
constexpr int sourceEditorMinimum = 54;
constexpr int sourceEditorMaximum = 150;
constexpr int translationEditorMinimum = 38;
constexpr int editorMaximumBesideEntry = 64;
constexpr int runningLineHeight = 50;
constexpr int columnTitleHeight = 22;

QFont font(double pixelSize, int weight = 400);
// Takes a piece out of its layout at once and deletes it on the next turn of the loop: it
// may be the one whose click is being handled.
void retire(QWidget* widget);
// A plain-text label in the given size; outside texts never become markup.
QLabel* label(const QString& text, double pixelSize, QWidget* parent, int weight = 400);
void setColour(QWidget* widget, const QColor& colour);

// One icon button of an action row: 22 x 22, a soft accent plate while hovered. The
// action is told the keyboard modifiers of the click (Alt pins both texts).
class PanelButton : public QWidget {
    Q_OBJECT
public:
    PanelButton(TranslationResultView& view, QString id, QWidget* parent);

    std::function<QString()> symbol;
    std::function<std::optional<QColor>()> tint;
    double rotation = 0;
    std::function<void(Qt::KeyboardModifiers)> action;

    const QString& id() const { return id_; }
    bool isHovered() const;
    // The colour the symbol is drawn in now.
    QColor symbolColour() const;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TranslationResultView& view_;
    QString id_;
};

// A row of trailing buttons shown only while the pointer is over the section (or column)
// of its identifier; hidden, it keeps its 26 points.
class ActionRow : public QWidget {
    Q_OBJECT
public:
    ActionRow(TranslationResultView& view, QString id, QWidget* parent);

    void addButton(QWidget* button);
    // Whether it is (or is fading to) shown.
    bool isShown() const { return shown_; }
    double opacity() const;
    void sync();

private:
    TranslationResultView& view_;
    QString id_;
    QBoxLayout* row_;
    EasedValue* fade_;
    bool shown_ = false;
};

// The pin and copy buttons of a section or column: none while it has no text.
struct PinCopyButtons {
    PanelButton* pin = nullptr;
    PanelButton* copy = nullptr;
    void setHasText(bool hasText);
};
PinCopyButtons addPinAndCopy(TranslationResultView& view, ActionRow& row, const QString& prefix,
                             const QString& pinTooltipKey, const QString& copyTooltipKey,
                             std::function<bool()> copied, std::function<void(Qt::KeyboardModifiers)> pin,
                             std::function<void()> copy);

// A rounded plate of the secondary background that tells the view while the pointer is
// over it (the key of its action row).
class HoverPanel : public QWidget {
    Q_OBJECT
public:
    HoverPanel(TranslationResultView& view, QString id, QWidget* parent);
    const QString& id() const { return id_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    TranslationResultView& view_;

private:
    QString id_;
};

// The small turning arc of work under way, in the card's secondary colour.
class Spinner : public QWidget {
    Q_OBJECT
public:
    Spinner(TranslationResultView& view, int side, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    TranslationResultView& view_;
    int timer_ = 0;
    int angle_ = 0;
    void timerEvent(QTimerEvent* event) override;
};

// A one-line status: a spinner when asked, then the text at 12 points, secondary colour.
QWidget* statusLine(TranslationResultView& view, const QString& text, bool spinner, QWidget* parent);
// A small push button in the card's colours.
QPushButton* smallButton(TranslationResultView& view, const QString& title, QWidget* parent);
// A hairline across the section, 8 points in from either side.
QWidget* divider(TranslationResultView& view, QWidget* parent);
// An entry below a divider; in a scroll area when asked (the columns).
QWidget* dictionaryBlock(TranslationResultView& view, DictionaryEntryView* entry, bool scrolls,
                         QWidget* parent);

// An editor in the card's text colour on no background.
void styleEditor(CardTextEditor& editor, const PanelTheme& theme);
// What a dictionary entry on the card is given: the source's entry speaks the source
// language and offers its bilingual form while possible; the translated word's speaks the
// card's target and offers nothing.
DictionaryEntryViewOptions entryOptions(TranslationResultView& view, bool source);

// The source text: heading, editor, the word's dictionary entry, and (as a section) the
// pin and copy row. As the horizontal layout's column body it has no heading or row of
// its own, the editor fills the column and the entry scrolls.
class SourcePart : public QWidget {
    Q_OBJECT
public:
    SourcePart(TranslationResultView& view, bool column, QWidget* parent);
    void sync();
    CardTextEditor* editor() const { return editor_; }

private:
    TranslationResultView& view_;
    bool column_;
    QLabel* edited_ = nullptr;
    CardTextEditor* editor_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QWidget* dictionary_ = nullptr;
    std::optional<DictionaryEntry> shownEntry_;
    std::optional<bool> shownBilingualOffer_;
    ActionRow* actions_ = nullptr;
    PinCopyButtons buttons_;
};

// One engine's translation: editor, the translated word's entry (the default engine
// only), and in a section the pin and copy row.
class TranslationBox : public QWidget {
    Q_OBJECT
public:
    TranslationBox(TranslationResultView& view, QString engineID, bool column, QWidget* parent);
    void sync();
    CardTextEditor* editor() const { return editor_; }
    const QString& engineID() const { return engineID_; }

private:
    bool isDefault() const;

    TranslationResultView& view_;
    QString engineID_;
    bool column_;
    CardTextEditor* editor_ = nullptr;
    QVBoxLayout* body_ = nullptr;
    QWidget* dictionary_ = nullptr;
    std::optional<DictionaryEntry> shownEntry_;
    ActionRow* actions_ = nullptr;
    PinCopyButtons buttons_;
};

// The running line's text: plain below 2 s, with the seconds from then on.
QString runningText(int elapsedSeconds);
// What a status shows, as a key that changes whenever the shown content must be rebuilt.
QString statusKey(const std::optional<TranslationResultModel::EngineStatus>& status);
// A missing language pack: the pair named ("?" for an unknown source) and a download button.
QWidget* packMissing(TranslationResultView& view, const QString& engineID,
                     const TranslationResultModel::EngineStatus& status, QWidget* parent);
// An engine's failure, verbatim, in red.
QWidget* failure(const QString& message, QWidget* parent);

// The detected language's message and up to four other targets to choose, those the
// engine can translate into first.
QWidget* targetChooser(TranslationResultView& view, const QString& engineID, const QString& detected,
                       QWidget* parent);

// One engine's section of the vertical layout: header (grip, chevron, name, default
// badge, status badge) and, while open, the body its status calls for.
class EngineSection : public HoverPanel {
    Q_OBJECT
public:
    EngineSection(TranslationResultView& view, const TranslationProviderConfiguration& provider, int index,
                  QWidget* parent);
    // The engine's place and configuration as the list now holds them.
    void sync(int index, const TranslationProviderConfiguration& provider);
    QWidget* grip() const { return grip_; }
    QWidget* header() const { return header_; }
    QWidget* body() const { return body_; }
    TranslationBox* box() const { return box_; }

private:
    QString bodyKey() const;
    void rebuildBody();
    void syncHeader();

    TranslationProviderConfiguration provider_;
    int index_;
    QWidget* header_ = nullptr;
    QWidget* grip_ = nullptr;
    QLabel* chevron_ = nullptr;
    QLabel* name_ = nullptr;
    QLabel* defaultBadge_ = nullptr;
    QWidget* statusBadge_ = nullptr;
    QString statusBadgeKey_;
    QVBoxLayout* column_ = nullptr;
    QWidget* body_ = nullptr;
    QString bodyKey_;
    TranslationBox* box_ = nullptr;
};

// The engine tabs over the horizontal layout's translation column.
class EngineTabs : public QWidget {
    Q_OBJECT
public:
    EngineTabs(TranslationResultView& view, QWidget* parent);
    void sync();

private:
    TranslationResultView& view_;
    QBoxLayout* row_;
    QStringList shownIDs_;
};

// The horizontal layout's translation column body: recognition, the selected engine's
// status, or its translation.
class TranslationColumnBody : public QWidget {
    Q_OBJECT
public:
    TranslationColumnBody(TranslationResultView& view, QWidget* parent);
    void sync();
    TranslationBox* box() const { return box_; }

private:
    QString bodyKey() const;

    TranslationResultView& view_;
    QVBoxLayout* column_;
    QWidget* current_ = nullptr;
    QString key_;
    TranslationBox* box_ = nullptr;
};

// A column of the horizontal layout: a title strip, then a rounded box with the body and
// the pin and copy row that shows while the pointer is over the box.
class ColumnPanel : public QWidget {
    Q_OBJECT
public:
    enum class Column { source, translation };
    ColumnPanel(TranslationResultView& view, Column column, QWidget* title, QWidget* body, QWidget* parent);
    void sync();
    HoverPanel* box() const { return box_; }

private:
    TranslationResultView& view_;
    Column column_;
    HoverPanel* box_;
    ActionRow* actions_;
    PinCopyButtons buttons_;
};

// Everything below the header: the language hint row, then the vertical or horizontal
// arrangement of the model's layout.
class CardContent : public QWidget {
    Q_OBJECT
public:
    CardContent(TranslationResultView& view, QWidget* parent);
    void sync();

    QWidget* hintRow() const { return hint_; }
    QScrollArea* scrollArea() const { return scroll_; }
    QWidget* sections() const { return sections_; }
    VerticalReorderList* engineList() const { return engines_; }
    SourcePart* source() const;
    QList<EngineSection*> engineSections() const { return engineSections_; }
    EngineTabs* tabs() const { return tabs_; }
    TranslationColumnBody* translationColumn() const { return translationBody_; }
    QList<ColumnPanel*> columns() const { return columns_; }
    // The height of the sections as last measured (vertical layout), 0 otherwise.
    double measuredHeight() const { return measured_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildArrangement();
    void buildVertical();
    void buildHorizontal();
    // The sections of the engine list, rebuilt when its engines or their order change.
    QList<TranslationProviderConfiguration> buildEngineSections();
    void syncHint();
    void scheduleMeasure();
    void measure();

    TranslationResultView& view_;
    QVBoxLayout* column_;
    QWidget* hint_ = nullptr;
    QLabel* hintText_ = nullptr;
    QWidget* arrangement_ = nullptr;
    int arrangedLayout_ = -1;
    // Vertical
    QScrollArea* scroll_ = nullptr;
    QWidget* sections_ = nullptr;
    QVBoxLayout* sectionsColumn_ = nullptr;
    HoverPanel* sourceSection_ = nullptr;
    SourcePart* sourcePart_ = nullptr;
    VerticalReorderList* engines_ = nullptr;
    QList<EngineSection*> engineSections_;
    QStringList engineIDs_;
    // Horizontal
    SourcePart* sourceColumnPart_ = nullptr;
    EngineTabs* tabs_ = nullptr;
    TranslationColumnBody* translationBody_ = nullptr;
    QList<ColumnPanel*> columns_;
    double measured_ = 0;
    bool measureQueued_ = false;
};

} // namespace TranslationCardParts
