#pragma once
#include "platform/Clipboard.h"

#include <QClipboard>
#include <QPointer>
#include <optional>

class QMimeData;
class XcbSelectionReader;

// The general clipboard over the toolkit's QClipboard (the X11 CLIPBOARD selection).
// X11 keeps no change count, so this keeps one: a step for each clearing by this
// object and a step for each change by anyone else (other programs, or other code of
// this process). Writers are asked for their data only when a reader wants it.
// readItems() asks another program for its content from a thread of its own over X
// (the toolkit's clipboard would wait for the owner on the main thread).
class QtClipboard final : public Clipboard {
    Q_OBJECT
public:
    // A null QClipboard (no GUI application) gives a clipboard that takes no content.
    explicit QtClipboard(QClipboard* clipboard);
    ~QtClipboard() override;

    std::optional<QString> unavailableReason() const;

    QString name() const override { return Clipboard::generalName; }
    qint64 changeCount() const override { return changeCount_; }
    qint64 clearContents() override;
    bool writeObjects(const QList<std::shared_ptr<ClipboardWriting>>& objects) override;
    QList<ClipboardItem> items() const override;
    void readItems(ItemsDone done) const override;
    // Another program's types come from the formats it offers (under X its TARGETS
    // alone), its data only for the types asked for.
    QStringList types() const override;
    QList<ClipboardItem> itemsOfTypes(const QStringList& types) const override;
    // Another program's offer is read over X from the reader's thread, each type's data
    // only when the work asks for it.
    void readOffer(OfferWork work) const override;
    void addRepresentations(const QList<ClipboardItem::Representation>& representations) override;

private:
    void clipboardChanged(QClipboard::Mode mode);
    bool holdsOwnContent() const;
    void install();
    QList<ClipboardItem> ownItems() const;
    QList<ClipboardItem> foreignItems() const;
    bool readsOverX() const;

    QPointer<QClipboard> clipboard_;
    qint64 changeCount_ = 0;
    qint64 clearedCount_ = -1;
    int ownCallDepth_ = 0;
    QList<std::shared_ptr<ClipboardWriting>> writers_;
    QList<QStringList> writerTypes_;
    QList<ClipboardItem::Representation> added_;
    QPointer<QMimeData> installed_;
    // Made on the first read of another program's content under X.
    mutable std::unique_ptr<XcbSelectionReader> selectionReader_;
};
