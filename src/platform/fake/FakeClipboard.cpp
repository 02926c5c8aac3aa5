#include "platform/fake/FakeClipboard.h"

#include "platform/OfferedClipboard.h"

#include <QThreadPool>

FakeClipboard::FakeClipboard(QString name) : name_(std::move(name)) {}

void FakeClipboard::advance() {
    ++changeCount_;
    emit changed(changeCount_);
}

qint64 FakeClipboard::clearContents() {
    objects_.clear();
    added_.clear();
    advance();
    return changeCount_;
}

bool FakeClipboard::writeObjects(const QList<std::shared_ptr<ClipboardWriting>>& objects) {
    if (failNextWrite) {
        failNextWrite = false;
        return false;
    }
    objects_.append(objects);
    return true;
}

QList<ClipboardItem> FakeClipboard::items() const {
    QList<ClipboardItem> result;
    for (const auto& object : objects_)
        result.append(ClipboardItem::fromWriter(*object, *this));
    if (!result.isEmpty()) {
        for (const auto& [type, data] : added_)
            if (!result.first().data(type))
                result.first().setData(data, type);
    }
    return result;
}

void FakeClipboard::addRepresentations(const QList<ClipboardItem::Representation>& representations) {
    if (objects_.isEmpty())
        objects_.append(std::make_shared<ClipboardItem>());
    added_.append(representations);
}

void FakeClipboard::simulateForeignWrite(const QList<ClipboardItem>& items) {
    objects_.clear();
    added_.clear();
    for (const ClipboardItem& item : items)
        objects_.append(std::make_shared<ClipboardItem>(item));
    advance();
}

void FakeClipboard::readItems(ItemsDone done) const {
    auto answer = [done = std::move(done), items = items()] { done(items); };
    if (holdingReads_) {
        heldReads_.append(std::move(answer));
        return;
    }
    QMetaObject::invokeMethod(const_cast<FakeClipboard*>(this), std::move(answer), Qt::QueuedConnection);
}

void FakeClipboard::readOffer(OfferWork work) const {
    if (!holdingReads_) {
        Clipboard::readOffer(std::move(work));
        return;
    }
    heldReads_.append([items = items(), work = std::move(work)] {
        QThreadPool::globalInstance()->start([items, work] {
            const OfferedClipboard offer(items);
            work(offer);
        });
    });
}

void FakeClipboard::releaseReads() {
    holdingReads_ = false;
    for (auto& answer : std::exchange(heldReads_, {}))
        QMetaObject::invokeMethod(this, std::move(answer), Qt::QueuedConnection);
}
