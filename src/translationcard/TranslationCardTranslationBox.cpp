// An engine's translation box (editor, the translated word's entry, pin and copy) and the
// choice of another target language when the text already is in the target.
#include "shared/localization/Localization.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/CardTextEditor.h"
#include "translationcard/DictionaryEntryView.h"
#include "translationcard/TranslationCardParts.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultView.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace TranslationCardParts {

// Translation box

TranslationBox::TranslationBox(TranslationResultView& view, QString engineID, bool column, QWidget* parent)
    : QWidget(parent), view_(view), engineID_(std::move(engineID)), column_(column) {
    setObjectName(QStringLiteral("translationBox-") + engineID_);
    body_ = new QVBoxLayout(this);
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    TranslationResultModel& model = view_.model();
    CardTextEditor::Config config;
    config.text = model.drafts().value(engineID_);
    config.fontSize = model.fontSize();
    editor_ = new CardTextEditor(config, this);
    editor_->setObjectName(QStringLiteral("translationEditor"));
    const QString id = engineID_;
    if (column_) {
        // The column edits whichever engine is selected when the edit happens.
        editor_->onChange = [&model](const QString& text) {
            model.editDraft(model.selectedProviderID(), text);
            model.lookUpTranslatedWord();
        };
    } else {
        editor_->onChange = [this, &model, id](const QString& text) {
            model.editDraft(id, text);
            if (isDefault())
                model.lookUpTranslatedWord();
        };
        editor_->onHeightChange = [&view, id](double height) { view.setEngineHeight(id, height); };
    }
    body_->addWidget(editor_, column_ ? 1 : 0);
    if (!column_) {
        actions_ = new ActionRow(view_, engineID_, this);
        buttons_ = addPinAndCopy(
            view_, *actions_, engineID_, QStringLiteral("translate.card.pin"),
            QStringLiteral("translate.card.copy"), [&model, id] { return model.copiedEngineID() == id; },
            [&model, id](Qt::KeyboardModifiers modifiers) {
                model.pinTranslation(id, modifiers.testFlag(Qt::AltModifier));
            },
            [&model, id] { model.copyTranslation(id); });
        body_->addWidget(actions_);
    }
}

bool TranslationBox::isDefault() const {
    const auto providers = view_.model().providers();
    return !providers.isEmpty() && providers.first().id == engineID_;
}

void TranslationBox::sync() {
    TranslationResultModel& model = view_.model();
    styleEditor(*editor_, model.theme());
    CardTextEditor::Config config;
    config.text = model.drafts().value(engineID_);
    config.fontSize = model.fontSize();
    config.placeholder = model.phase() == TranslationResultModel::Phase::empty
                             ? L(QStringLiteral("translate.card.emptyHint"))
                             : L(QStringLiteral("translate.card.translationPlaceholder"));
    editor_->apply(config);

    // The translated word's entry: the default engine's box in a section, the column always.
    std::optional<DictionaryEntry> wanted;
    if (column_ || isDefault())
        wanted = model.targetDictionary();
    if (wanted != shownEntry_) {
        retire(dictionary_);
        dictionary_ = nullptr;
        shownEntry_ = wanted;
        if (shownEntry_ && view_.services().speaker) {
            auto* entry =
                new DictionaryEntryView(*shownEntry_, *view_.services().speaker, entryOptions(view_, false));
            dictionary_ = dictionaryBlock(view_, entry, column_, this);
            body_->insertWidget(body_->indexOf(editor_) + 1, dictionary_, column_ ? 1 : 0);
        }
    } else if (dictionary_) {
        auto* entry = dictionary_->findChild<DictionaryEntryView*>();
        entry->setTheme(model.theme());
        entry->setDetectedLanguage(view_.currentTarget());
    }

    if (column_) {
        editor_->setMaximumHeight(dictionary_ ? editorMaximumBesideEntry : QWIDGETSIZE_MAX);
        body_->setStretchFactor(editor_, dictionary_ ? 0 : 1);
    } else {
        const double height = std::max(view_.engineHeight(engineID_), double(translationEditorMinimum));
        editor_->setFixedHeight(static_cast<int>(std::ceil(height)));
    }
    if (actions_) {
        buttons_.setHasText(!model.drafts().value(engineID_).trimmed().isEmpty());
        buttons_.pin->update();
        buttons_.copy->update();
        actions_->sync();
    }
}
namespace {

// Buttons side by side, 6 points apart; a column too narrow for all of them continues
// them on the next line rather than squeezing their titles.
class ChoiceRow : public QWidget {
public:
    explicit ChoiceRow(QWidget* parent) : QWidget(parent) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    void add(QWidget* button) {
        button->setParent(this);
        buttons_.append(button);
        updateGeometry();
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }
    QSize sizeHint() const override {
        int width = 0;
        int height = 0;
        for (const QWidget* button : buttons_) {
            width += button->sizeHint().width() + (width > 0 ? spacing : 0);
            height = std::max(height, button->sizeHint().height());
        }
        return {width, height};
    }
    QSize minimumSizeHint() const override {
        int width = 0;
        for (const QWidget* button : buttons_)
            width = std::max(width, button->sizeHint().width());
        return {width, heightForWidth(width)};
    }

protected:
    void resizeEvent(QResizeEvent*) override { place(width(), true); }

private:
    static constexpr int spacing = 6;

    int place(int width, bool move) const {
        int x = 0;
        int y = 0;
        int line = 0;
        for (QWidget* button : buttons_) {
            const QSize size = button->sizeHint();
            if (x > 0 && x + size.width() > width) {
                x = 0;
                y += line + spacing;
                line = 0;
            }
            if (move)
                button->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + spacing;
            line = std::max(line, size.height());
        }
        return y + line;
    }

    QList<QWidget*> buttons_;
};

} // namespace

QWidget* targetChooser(TranslationResultView& view, const QString& engineID, const QString& detected,
                       QWidget* parent) {
    auto* chooser = new QWidget(parent);
    chooser->setObjectName(QStringLiteral("targetChooser"));
    auto* column = new QVBoxLayout(chooser);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    QLabel* message = label(
        L(QStringLiteral("translate.error.targetUndecided"), TranslationResultView::languageName(detected)),
        12, chooser);
    message->setObjectName(QStringLiteral("targetMessage"));
    message->setWordWrap(true);
    setColour(message, view.model().theme().fgSecondary());
    column->addWidget(message);
    const QStringList codes = view.model().suggestedTargets(engineID, detected, 4);
    if (codes.isEmpty())
        return chooser;
    auto* row = new ChoiceRow(chooser);
    for (const QString& code : codes) {
        QPushButton* button = smallButton(view, TranslationResultView::languageName(code), chooser);
        button->setObjectName(QStringLiteral("target-") + code);
        QObject::connect(button, &QPushButton::clicked, chooser,
                         [&view, code] { view.chooseLanguage(code); });
        row->add(button);
    }
    column->addWidget(row);
    return chooser;
}
} // namespace TranslationCardParts
