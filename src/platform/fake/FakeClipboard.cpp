#include "platform/fake/FakePasteboard.h"

FakePasteboard::FakePasteboard(QString name) : name_(std::move(name)) {}

void FakePasteboard::advance() {
    ++changeCount_;
    emit changed(changeCount_);
}

qint64 FakePasteboard::clearContents() {
    objects_.clear();
    added_.clear();
    advance();
    return changeCount_;
}

bool FakePasteboard::writeObjects(const QList<std::shared_ptr<PasteboardWriting>>& objects) {
    if (failNextWrite) {
        failNextWrite = false;
        return false;
    }
    objects_.append(objects);
    return true;
}

QList<PasteboardItem> FakePasteboard::items() const {
    QList<PasteboardItem> result;
    for (const auto& object : objects_)
        result.append(PasteboardItem::fromWriter(*object, *this));
    if (!result.isEmpty()) {
        for (const auto& [type, data] : added_)
            if (!result.first().data(type))
                result.first().setData(data, type);
    }
    return result;
}

void FakePasteboard::addRepresentations(const QList<PasteboardItem::Representation>& representations) {
    if (objects_.isEmpty())
        objects_.append(std::make_shared<PasteboardItem>());
    added_.append(representations);
}

void FakePasteboard::simulateForeignWrite(const QList<PasteboardItem>& items) {
    objects_.clear();
    added_.clear();
    for (const PasteboardItem& item : items)
        objects_.append(std::make_shared<PasteboardItem>(item));
    advance();
}

void FakePasteboard::readItems(ItemsDone done) const {
    auto answer = [done = std::move(done), items = items()] { done(items); };
    if (holdingReads_) {
        heldReads_.append(std::move(answer));
        return;
    }
    QMetaObject::invokeMethod(const_cast<FakePasteboard*>(this), std::move(answer), Qt::QueuedConnection);
}

void FakePasteboard::releaseReads() {
    holdingReads_ = false;
    for (auto& answer : std::exchange(heldReads_, {}))
        QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}
