#pragma once
#include "platform/Clipboard.h"

// A clipboard in memory with the platform's change-count rules. Written objects are
// kept and asked for their data only when the content is read, as a real clipboard
// asks lazily. Tests change it "from another program" and script failing writes.
class FakeClipboard final : public Clipboard {
    Q_OBJECT
public:
    explicit FakeClipboard(QString name = Clipboard::generalName);

    QString name() const override { return name_; }
    qint64 changeCount() const override { return changeCount_; }
    qint64 clearContents() override;
    bool writeObjects(const QList<std::shared_ptr<ClipboardWriting>>& objects) override;
    QList<ClipboardItem> items() const override;
    // Answers with the content at the time of the call, through the event loop, or
    // when released while reads are held.
    void readItems(ItemsDone done) const override;
    // Hands the content at the time of the call to a worker, at once or when released
    // while reads are held.
    void readOffer(OfferWork work) const override;
    void addRepresentations(const QList<ClipboardItem::Representation>& representations) override;

    // Another program puts these items on the clipboard.
    void simulateForeignWrite(const QList<ClipboardItem>& items);
    // The next writeObjects fails and writes nothing.
    bool failNextWrite = false;
    // The objects as handed to writeObjects since the last change of owner.
    const QList<std::shared_ptr<ClipboardWriting>>& writtenObjects() const { return objects_; }
    // readItems answers and readOffer work wait, as for an owner that does not answer,
    // until released.
    void holdReads() { holdingReads_ = true; }
    void releaseReads();
    qsizetype heldReads() const { return heldReads_.size(); }

private:
    void advance();

    QString name_;
    qint64 changeCount_ = 0;
    QList<std::shared_ptr<ClipboardWriting>> objects_;
    QList<ClipboardItem::Representation> added_;
    bool holdingReads_ = false;
    mutable QList<std::function<void()>> heldReads_;
};
