#pragma once
#include "platform/Pasteboard.h"

// A pasteboard in memory with the platform's change-count rules. Written objects are
// kept and asked for their data only when the content is read, as a real pasteboard
// asks lazily. Tests change it "from another program" and script failing writes.
class FakePasteboard final : public Pasteboard {
    Q_OBJECT
public:
    explicit FakePasteboard(QString name = Pasteboard::generalName);

    QString name() const override { return name_; }
    qint64 changeCount() const override { return changeCount_; }
    qint64 clearContents() override;
    bool writeObjects(const QList<std::shared_ptr<PasteboardWriting>>& objects) override;
    QList<PasteboardItem> items() const override;
    // Answers with the content at the time of the call, through the event loop, or
    // when released while reads are held.
    void readItems(ItemsDone done) const override;
    void addRepresentations(const QList<PasteboardItem::Representation>& representations) override;

    // Another program puts these items on the pasteboard.
    void simulateForeignWrite(const QList<PasteboardItem>& items);
    // The next writeObjects fails and writes nothing.
    bool failNextWrite = false;
    // The objects as handed to writeObjects since the last change of owner.
    const QList<std::shared_ptr<PasteboardWriting>>& writtenObjects() const { return objects_; }
    // readItems answers wait, as for an owner that does not answer, until released.
    void holdReads() { holdingReads_ = true; }
    void releaseReads();
    qsizetype heldReads() const { return heldReads_.size(); }

private:
    void advance();

    QString name_;
    qint64 changeCount_ = 0;
    QList<std::shared_ptr<PasteboardWriting>> objects_;
    QList<PasteboardItem::Representation> added_;
    bool holdingReads_ = false;
    mutable QList<std::function<void()>> heldReads_;
};
