#pragma once
// The history sub-tab of the translation settings: a header with the title, a summary of
// what is kept, the search field and the clear button, then the matching entries, or a
// placeholder when the history is empty or nothing matches. It reads the store when it
// comes on screen and after every translation preference change while on screen, without
// waiting for it: the rows come with its answer. A translation recorded meanwhile shows
// only then.
#include "translationcard/TranslationHistoryModel.h"
#include "translationcard/TranslationHistoryRow.h"

#include <QWidget>

class NotificationCenter;
class QAbstractButton;
class QLabel;
class QMessageBox;
class SettingsSearchField;
class SettingsSymbolGlyph;
class TranslationHistoryList;
class TranslationSystem;

class TranslationHistorySubPage : public QWidget {
    Q_OBJECT
public:
    struct Services {
        TranslationHistoryModel::Services model;
        NotificationCenter& notifications;
        TranslationHistoryRow::Services rows;

        static Services over(TranslationSystem& translation, NotificationCenter& notifications,
                             TranslationHistoryRow::Services rows);
    };

    // What fills the space below the header.
    enum class Content { emptyState, noMatches, list };

    explicit TranslationHistorySubPage(Services services, QWidget* parent = nullptr);

    TranslationHistoryModel& model() { return model_; }
    Content content() const { return content_; }
    QString subtitleText() const;
    // The placeholder's symbol and text; empty while the list shows.
    QString placeholderSymbol() const;
    QString placeholderText() const;
    SettingsSearchField* searchField() const { return search_; }
    QAbstractButton* clearButton() const { return clear_; }
    TranslationHistoryList* list() const { return list_; }
    // The clear-all question while it is up.
    QMessageBox* clearConfirmation() const { return confirmation_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeHeader();
    QWidget* makePlaceholder();
    void refresh();
    void showContent();
    void presentClearConfirmation();

    Services services_;
    TranslationHistoryModel model_;
    Content content_ = Content::emptyState;
    QLabel* subtitle_ = nullptr;
    SettingsSearchField* search_ = nullptr;
    QAbstractButton* clear_ = nullptr;
    QWidget* placeholder_ = nullptr;
    SettingsSymbolGlyph* placeholderGlyph_ = nullptr;
    QLabel* placeholderLabel_ = nullptr;
    TranslationHistoryList* list_ = nullptr;
    QMessageBox* confirmation_ = nullptr;
};
