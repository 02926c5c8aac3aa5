#pragma once
// One entry of the translation history page: the source and its translation (at most four
// lines each, selectable), a meta line with the languages, engine and date, and a strip of
// open-card, copy and delete buttons that shows while the pointer is over the row or the
// copy mark is up. A double click or the context menu reach the same actions.
#include "core/translation/TranslationHistoryEntry.h"

#include <QWidget>
#include <functional>
#include <optional>

class Clipboard;
class QAbstractButton;
class QLabel;
class QMenu;
class RegionTranslating;
class Scheduler;
class SettingsSymbolGlyph;

class TranslationHistoryRow : public QWidget {
    Q_OBJECT
public:
    struct Services {
        Clipboard& clipboard;
        Scheduler& scheduler;
        RegionTranslating& cards;
    };

    static constexpr double copiedSeconds = 1.2;

    TranslationHistoryRow(const TranslationHistoryEntry& entry, std::function<void()> onDelete,
                          Services services, QWidget* parent = nullptr);

    // The row's height at the width, as its layout will make it, without making it.
    static int heightFor(const TranslationHistoryEntry& entry, int width, bool divider);

    const TranslationHistoryEntry& entry() const { return entry_; }
    bool isHovering() const { return hovering_; }
    // The entry's id while the copy mark shows.
    const std::optional<QString>& copied() const { return copied_; }
    // The divider under the row; every row has one but the list's last.
    bool showsDivider() const { return showsDivider_; }
    void setShowsDivider(bool shows);

    // The strip is drawn (and takes clicks) only while hovered or marked; its room stays.
    bool isStripVisible() const;
    QAbstractButton* openButton() const { return open_; }
    QAbstractButton* copyButton() const { return copy_; }
    QAbstractButton* deleteButton() const { return delete_; }
    // "checkmark" while marked, else "doc.on.doc".
    QString copySymbol() const;
    QString sourceText() const;
    QString translationText() const;
    QString metaText() const;
    bool showsWordMark() const;

    // Open card, copy source, copy translation, delete, with separators between.
    void fillContextMenu(QMenu& menu);
    // Writes the text to the clipboard and shows the copy mark for `copiedSeconds`.
    void copy(const QString& text);
    // Reopens the entry as a kept card; nothing without the controller's host.
    void openCard();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QAbstractButton* iconButton(const QString& symbol, const QString& tooltip, std::function<void()> action);
    void setHovering(bool hovering);
    void refreshStrip();

    TranslationHistoryEntry entry_;
    std::function<void()> onDelete_;
    Services services_;
    bool hovering_ = false;
    std::optional<QString> copied_;
    bool showsDivider_ = false;
    QWidget* strip_ = nullptr;
    QAbstractButton* open_ = nullptr;
    QAbstractButton* copy_ = nullptr;
    QAbstractButton* delete_ = nullptr;
    SettingsSymbolGlyph* copyGlyph_ = nullptr;
    QLabel* source_ = nullptr;
    QLabel* translation_ = nullptr;
    QLabel* meta_ = nullptr;
    QWidget* wordMark_ = nullptr;
};
