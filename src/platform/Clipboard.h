#pragma once
#include "platform/ClipboardItem.h"

#include <QObject>
#include <functional>
#include <memory>

// A system clipboard. Its change count grows by one each time the
// content changes hands: once per clearing by this process and once per change made
// by anyone else. Type identifiers name the data; the backend maps them to the
// window system's formats. Used on the main thread.
class Clipboard : public QObject {
    Q_OBJECT
public:
    // The name of the general clipboard, the one the user copies and pastes with.
    static inline const QString generalName = QStringLiteral("CLIPBOARD");

    ~Clipboard() override = default;

    virtual QString name() const = 0;
    virtual qint64 changeCount() const = 0;
    // Empties the clipboard and makes this process its owner; returns the new change count.
    virtual qint64 clearContents() = 0;
    // Adds the objects, one item each, after those written since the last clearing.
    // False when the clipboard cannot take them (another writer took over since).
    virtual bool writeObjects(const QList<std::shared_ptr<ClipboardWriting>>& objects) = 0;
    // The items now on the clipboard with their representations, in offered order.
    // Another program's content is asked of it while the caller waits: a convenience
    // for content this process wrote or for threads other than the main one.
    virtual QList<ClipboardItem> items() const = 0;
    using ItemsDone = std::function<void(QList<ClipboardItem>)>;
    // The items as items() gives them, read without the calling thread waiting for
    // another program: done runs later, on the main thread, never before this returns.
    // The default answers items() through the event loop.
    virtual void readItems(ItemsDone done) const;
    // Every type now on the clipboard, in order, without repeats. The default reads
    // items(); backends that can list the types without their data do so.
    virtual QStringList types() const;
    // The items as items() gives them, holding only the data of these types: the data
    // of other types is not asked for. The default filters items().
    virtual QList<ClipboardItem> itemsOfTypes(const QStringList& types) const;
    using OfferWork = std::function<void(const Clipboard& offer)>;
    // Works on what the clipboard offers now without the calling thread waiting for
    // another program: work runs later, on a worker thread, with a read-only clipboard
    // over the offer that lives for the call. Its types() asks for no data and its
    // itemsOfTypes() asks only for the types named, so a reader fetches only what it
    // chose. The default takes items() now and hands them over.
    virtual void readOffer(OfferWork work) const;
    // Adds representations to the present content (to its first item); types already
    // present keep their data. Content of another owner is taken over first, which
    // counts as a change.
    virtual void addRepresentations(const QList<ClipboardItem::Representation>& representations) = 0;

signals:
    void changed(qint64 changeCount);

protected:
    Clipboard() = default;
};
