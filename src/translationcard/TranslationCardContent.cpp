// The card's content below the header: the language hint row, the vertical arrangement
// (source section and engine sections, whose height sizes the card), the horizontal one
// (source and translation columns), and the source text both arrangements edit.
#include "shared/localization/Localization.h"
#include "shared/ui/SymbolIcons.h"
#include "shared/ui/VerticalReorderList.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/CardDragControls.h"
#include "translationcard/CardTextEditor.h"
#include "translationcard/DictionaryEntryView.h"
#include "translationcard/TranslationCardParts.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace TranslationCardParts {

void styleEditor(CardTextEditor& editor, const PanelTheme& theme) {
    QPalette palette = editor.palette();
    palette.setColor(QPalette::Text, theme.fgPrimary());
    palette.setColor(QPalette::Base, Qt::transparent);
    editor.setPalette(palette);
}

DictionaryEntryView::Options entryOptions(TranslationResultView& view, bool source) {
    TranslationResultModel& model = view.model();
    DictionaryEntryView::Options options;
    options.theme = model.theme();
    options.compact = false;
    if (!source) {
        options.detectedLanguage = view.currentTarget();
        return options;
    }
    if (model.lastPair())
        options.detectedLanguage = model.lastPair()->source;
    options.isTranslating = model.isLoadingBilingual();
    const bool offer = model.dictionary() && !model.dictionary()->isBilingual() &&
                       view.services().isAvailable && view.services().isAvailable();
    if (offer)
        options.onRequestBilingual = [&model] { model.requestBilingualDictionary(); };
    return options;
}

namespace {

// The hint row's label: opens the language menu anywhere on it.
class HintLabel : public QWidget {
public:
    HintLabel(TranslationResultView& view, QWidget* parent) : QWidget(parent), view_(view) {
        setObjectName(QStringLiteral("languageHintLabel"));
        setCursor(Qt::PointingHandCursor);
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(4);
        globe_ = new QLabel(this);
        row->addWidget(globe_);
        QFont underlined = TranslationCardParts::font(11);
        underlined.setUnderline(true);
        text_ = label(QString(), 11, this);
        text_->setFont(underlined);
        text_->setObjectName(QStringLiteral("languageHintText"));
        row->addWidget(text_);
    }
    void sync() {
        const QColor ink = view_.model().theme().fgSecondary();
        globe_->setPixmap(SymbolIcons::pixmap(QStringLiteral("globe"), 10, ink, devicePixelRatioF()));
        text_->setText(L(QStringLiteral("translate.card.languageHint"),
                         TranslationResultView::languageName(view_.currentTarget())));
        setColour(text_, ink);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton)
            return;
        QMenu menu(this);
        view_.fillLanguageMenu(menu);
        menu.exec(mapToGlobal(QPoint(0, height())));
    }

private:
    TranslationResultView& view_;
    QLabel* globe_;
    QLabel* text_;
};
} // namespace

// Source text

SourcePart::SourcePart(TranslationResultView& view, bool column, QWidget* parent)
    : QWidget(parent), view_(view), column_(column) {
    setObjectName(column ? QStringLiteral("sourceColumnBody") : QStringLiteral("sourcePart"));
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    TranslationResultModel& model = view_.model();
    if (!column_) {
        // Dragging the heading moves the card.
        auto* heading = new CardWindowDragHandle(this);
        heading->setObjectName(QStringLiteral("sourceHeading"));
        heading->setShowsGrabCursor(true);
        auto* row = new QHBoxLayout(heading);
        row->setContentsMargins(8, 6, 8, 0);
        row->setSpacing(6);
        QLabel* title = label(L(QStringLiteral("translate.card.source")), 10, heading, QFont::DemiBold);
        title->setObjectName(QStringLiteral("sourceTitle"));
        title->setAttribute(Qt::WA_TransparentForMouseEvents);
        edited_ = label(L(QStringLiteral("translate.card.edited")), 10, heading);
        edited_->setObjectName(QStringLiteral("sourceEdited"));
        edited_->setAttribute(Qt::WA_TransparentForMouseEvents);
        row->addWidget(title);
        row->addWidget(edited_);
        row->addStretch(1);
        body_->addWidget(heading);
    }
    CardTextEditor::Config config;
    config.text = model.sourceDraft();
    config.fontSize = model.fontSize();
    config.placeholder = L(QStringLiteral("translate.card.sourcePlaceholder"));
    config.takesFocus = true;
    editor_ = new CardTextEditor(config, this);
    editor_->setObjectName(QStringLiteral("sourceEditor"));
    editor_->onChange = [&model](const QString& text) { model.editSource(text); };
    editor_->onSubmit = [&model] { model.submitSource(); };
    if (!column_)
        editor_->onHeightChange = [&view](double height) { view.setSourceHeight(height); };
    body_->addWidget(editor_, column_ ? 1 : 0);
    if (!column_) {
        actions_ = new ActionRow(view_, QStringLiteral("source"), this);
        buttons_ = addPinAndCopy(
            view_, *actions_, QStringLiteral("source"), QStringLiteral("translate.card.pinSource"),
            QStringLiteral("translate.card.copySource"),
            [&model] { return model.copied() == TranslationResultModel::CopiedColumn::source; },
            [&model](Qt::KeyboardModifiers) {
                model.pinText(TranslationResultModel::CopiedColumn::source, false);
            },
            [&model] { model.copySource(); });
        body_->addWidget(actions_);
    }
}

void SourcePart::sync() {
    TranslationResultModel& model = view_.model();
    const PanelTheme& theme = model.theme();
    if (edited_) {
        edited_->setVisible(model.sourceWasEdited());
        setColour(edited_, theme.accent());
        setColour(findChild<QLabel*>(QStringLiteral("sourceTitle")), theme.fgSecondary());
    }
    styleEditor(*editor_, theme);
    CardTextEditor::Config config;
    config.text = model.sourceDraft();
    config.fontSize = model.fontSize();
    config.placeholder = L(QStringLiteral("translate.card.sourcePlaceholder"));
    editor_->apply(config);

    // The word's entry: built when it changes, brought up to date otherwise.
    if (model.dictionary() != shownEntry_) {
        retire(dictionary_);
        dictionary_ = nullptr;
        shownEntry_ = model.dictionary();
        if (shownEntry_ && view_.services().speaker) {
            auto* entry =
                new DictionaryEntryView(*shownEntry_, *view_.services().speaker, entryOptions(view_, true));
            dictionary_ = dictionaryBlock(view_, entry, column_, this);
            body_->insertWidget(body_->indexOf(editor_) + 1, dictionary_, column_ ? 1 : 0);
        }
    } else if (dictionary_) {
        auto* entry = dictionary_->findChild<DictionaryEntryView*>();
        const auto options = entryOptions(view_, true);
        entry->setTheme(options.theme);
        entry->setDetectedLanguage(options.detectedLanguage);
        entry->setTranslating(options.isTranslating);
        const bool offer = static_cast<bool>(options.onRequestBilingual);
        if (offer != static_cast<bool>(entry->options().onRequestBilingual))
            entry->setOnRequestBilingual(options.onRequestBilingual);
    }

    if (column_) {
        editor_->setMaximumHeight(dictionary_ ? editorMaximumBesideEntry : QWIDGETSIZE_MAX);
        body_->setStretchFactor(editor_, dictionary_ ? 0 : 1);
    } else {
        const double height =
            std::clamp(view_.sourceHeight(), double(sourceEditorMinimum), double(sourceEditorMaximum));
        editor_->setFixedHeight(static_cast<int>(std::ceil(height)));
    }
    if (actions_) {
        buttons_.setHasText(!model.sourceDraft().trimmed().isEmpty());
        buttons_.pin->update();
        buttons_.copy->update();
        actions_->sync();
    }
}
// The content

CardContent::CardContent(TranslationResultView& view, QWidget* parent) : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("cardContent"));
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);

    hint_ = new QWidget(this);
    hint_->setObjectName(QStringLiteral("languageHint"));
    auto* hintRow = new QHBoxLayout(hint_);
    hintRow->setContentsMargins(8, 0, 8, 4);
    hintRow->addWidget(new HintLabel(view_, hint_));
    hintRow->addStretch(1);
    hint_->hide();
    column_->addWidget(hint_);
}

SourcePart* CardContent::source() const {
    return sourcePart_ ? sourcePart_ : sourceColumnPart_;
}

void CardContent::sync() {
    syncHint();
    if (static_cast<int>(view_.model().layout()) != arrangedLayout_)
        buildArrangement();
    if (view_.model().layout() == TranslationCardLayout::vertical) {
        sourcePart_->sync();
        const auto providers = buildEngineSections();
        for (int i = 0; i < engineSections_.size(); ++i)
            engineSections_[i]->sync(i, providers[i]);
        // While the content scrolls the scroller takes a gutter of its own width at the
        // trailing edge, so it never covers the sections; otherwise the sections reach the edge.
        scroll_->setVerticalScrollBarPolicy(view_.model().contentScrolls() ? Qt::ScrollBarAlwaysOn
                                                                           : Qt::ScrollBarAlwaysOff);
        scheduleMeasure();
    } else {
        sourceColumnPart_->sync();
        tabs_->sync();
        translationBody_->sync();
        for (ColumnPanel* panel : std::as_const(columns_))
            panel->sync();
    }
    update();
}

void CardContent::syncHint() {
    const TranslationResultModel& model = view_.model();
    const bool shows = model.showsLanguageHint() && model.phase() == TranslationResultModel::Phase::ready;
    if (shows) {
        static_cast<HintLabel*>(hint_->findChild<QWidget*>(QStringLiteral("languageHintLabel")))->sync();
    }
    hint_->setVisible(shows);
}

void CardContent::buildArrangement() {
    if (arrangement_) {
        column_->removeWidget(arrangement_);
        arrangement_->hide();
        arrangement_->deleteLater();
    }
    scroll_ = nullptr;
    sections_ = nullptr;
    sectionsColumn_ = nullptr;
    sourceSection_ = nullptr;
    sourcePart_ = nullptr;
    engines_ = nullptr;
    engineSections_.clear();
    engineIDs_.clear();
    sourceColumnPart_ = nullptr;
    tabs_ = nullptr;
    translationBody_ = nullptr;
    columns_.clear();
    measured_ = 0;
    arrangedLayout_ = static_cast<int>(view_.model().layout());
    if (view_.model().layout() == TranslationCardLayout::vertical)
        buildVertical();
    else
        buildHorizontal();
    column_->addWidget(arrangement_, 1);
}

void CardContent::buildVertical() {
    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("verticalContent"));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setAutoFillBackground(false);
    sections_ = new QWidget;
    sections_->setObjectName(QStringLiteral("sections"));
    sectionsColumn_ = new QVBoxLayout(sections_);
    sectionsColumn_->setContentsMargins(0, 0, 0, 0);
    sectionsColumn_->setSpacing(6);
    sectionsColumn_->setAlignment(Qt::AlignTop);
    sourceSection_ = new HoverPanel(view_, QStringLiteral("source"), sections_);
    sourceSection_->setObjectName(QStringLiteral("sourceSection"));
    auto* inside = new QVBoxLayout(sourceSection_);
    inside->setContentsMargins(0, 0, 0, 0);
    sourcePart_ = new SourcePart(view_, false, sourceSection_);
    inside->addWidget(sourcePart_);
    sectionsColumn_->addWidget(sourceSection_);
    sections_->installEventFilter(this);
    scroll_->setWidget(sections_);
    // The scroll area fills its widget; the card's plate shows between the sections.
    sections_->setAutoFillBackground(false);
    scroll_->viewport()->installEventFilter(this);
    arrangement_ = scroll_;
}

QList<TranslationProviderConfiguration> CardContent::buildEngineSections() {
    const auto providers = view_.model().providers();
    QStringList ids;
    for (const auto& provider : providers)
        ids.append(provider.id);
    if (engines_ && ids == engineIDs_)
        return providers;
    if (engines_) {
        // The list may be inside its own drag's release: it goes on the next turn.
        sectionsColumn_->removeWidget(engines_);
        engines_->hide();
        engines_->deleteLater();
    }
    engineSections_.clear();
    engineIDs_ = ids;
    engines_ = new VerticalReorderList(sections_);
    engines_->setObjectName(QStringLiteral("engineSections"));
    for (int i = 0; i < providers.size(); ++i) {
        auto* section = new EngineSection(view_, providers[i], i, engines_);
        engineSections_.append(section);
        engines_->addRow(section, section->grip());
    }
    engines_->onCommit = [this](int from, int to) { view_.commitReorder(from, to); };
    engines_->installEventFilter(this);
    sectionsColumn_->addWidget(engines_);
    return providers;
}

void CardContent::buildHorizontal() {
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("horizontalContent"));
    auto* columns = new QHBoxLayout(row);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(6);

    auto* sourceTitle = new CardWindowDragHandle(row);
    sourceTitle->setShowsGrabCursor(true);
    auto* titleRow = new QHBoxLayout(sourceTitle);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(6);
    QLabel* title = label(L(QStringLiteral("translate.card.source")), 10, sourceTitle, QFont::DemiBold);
    title->setObjectName(QStringLiteral("sourceTitle"));
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QLabel* edited = label(L(QStringLiteral("translate.card.edited")), 10, sourceTitle);
    edited->setObjectName(QStringLiteral("sourceEdited"));
    edited->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(title);
    titleRow->addWidget(edited);
    titleRow->addStretch(1);
    sourceColumnPart_ = new SourcePart(view_, true, row);
    auto* sourcePanel =
        new ColumnPanel(view_, ColumnPanel::Column::source, sourceTitle, sourceColumnPart_, row);
    columns->addWidget(sourcePanel, 1, Qt::AlignTop);

    auto* line = new QWidget(row);
    line->setObjectName(QStringLiteral("columnDivider"));
    line->setFixedWidth(1);
    line->setAutoFillBackground(true);
    columns->addWidget(line);

    tabs_ = new EngineTabs(view_, row);
    translationBody_ = new TranslationColumnBody(view_, row);
    auto* translationPanel =
        new ColumnPanel(view_, ColumnPanel::Column::translation, tabs_, translationBody_, row);
    columns->addWidget(translationPanel, 1);
    columns_ = {sourcePanel, translationPanel};
    // Both columns fill the card's height.
    columns->setAlignment(sourcePanel, Qt::Alignment());
    arrangement_ = row;
}

bool CardContent::eventFilter(QObject* watched, QEvent* event) {
    if ((event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize) &&
        (watched == sections_ || watched == engines_ || (scroll_ && watched == scroll_->viewport())))
        scheduleMeasure();
    return QWidget::eventFilter(watched, event);
}

void CardContent::scheduleMeasure() {
    if (measureQueued_ || !sections_)
        return;
    measureQueued_ = true;
    QPointer<CardContent> self(this);
    QTimer::singleShot(0, this, [self] {
        if (!self)
            return;
        self->measureQueued_ = false;
        self->measure();
    });
}

void CardContent::measure() {
    if (!sections_ || !scroll_)
        return;
    // The sections at the width the scroll area gives them, and the hint row above them
    // while it shows: the card holds both.
    const int width = scroll_->viewport()->width();
    double height = CardContentHeightKey::defaultValue;
    QLayout* layout = sections_->layout();
    double reported = layout->hasHeightForWidth() && width > 0 ? layout->heightForWidth(width)
                                                               : layout->sizeHint().height();
    if (!hint_->isHidden())
        reported += hint_->sizeHint().height();
    height = CardContentHeightKey::reduce(height, reported);
    if (std::abs(height - measured_) < 0.5)
        return;
    measured_ = height;
    view_.reportContentHeight(height);
}

} // namespace TranslationCardParts
