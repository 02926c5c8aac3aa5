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
    void addRepresentations(const QList<PasteboardItem::Representation>& representations) override;

    // Another program puts these items on the pasteboard.
    void simulateForeignWrite(const QList<PasteboardItem>& items);
    // The next writeObjects fails and writes nothing.
    bool failNextWrite = false;
    // The objects as handed to writeObjects since the last change of owner.
    const QList<std::shared_ptr<PasteboardWriting>>& writtenObjects() const { return objects_; }

private:
    void advance();

    QString name_;
    qint64 changeCount_ = 0;
    QList<std::shared_ptr<PasteboardWriting>> objects_;
    QList<PasteboardItem::Representation> added_;
};
