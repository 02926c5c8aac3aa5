#include "platform/linux/QtClipboard.h"

#include "platform/ClipboardTypes.h"
#include "platform/OfferedClipboard.h"
#include "platform/linux/XcbSelectionReader.h"

#include <QGuiApplication>
#include <QMimeData>

namespace {

using Representation = ClipboardItem::Representation;
namespace Types = ClipboardTypes;

// Counts a call of ours that changes the clipboard, whose change signal is not a
// change of hands.
class OwnCall {
public:
    explicit OwnCall(int& depth) : depth_(depth) { ++depth_; }
    ~OwnCall() { --depth_; }
    OwnCall(const OwnCall&) = delete;
    OwnCall& operator=(const OwnCall&) = delete;

private:
    int& depth_;
};

// Offers the writers' types as MIME formats and asks a writer for its data only when
// a reader converts the selection. File URLs of all writers travel together as one
// URI list, as X11 has no separate items.
class WriterMimeData final : public QMimeData {
public:
    WriterMimeData(QList<std::shared_ptr<ClipboardWriting>> writers, QList<QStringList> writerTypes,
                   QList<Representation> added)
        : writers_(std::move(writers)), writerTypes_(std::move(writerTypes)), added_(std::move(added)) {
        for (const QStringList& types : writerTypes_)
            for (const QString& type : types)
                offer(type);
        for (const auto& representation : added_)
            offer(representation.first);
    }

    QStringList formats() const override { return formats_; }
    bool hasFormat(const QString& mimeType) const override { return formats_.contains(mimeType); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override {
        if (!formats_.contains(mimeType))
            return {};
        const QByteArray bytes = dataFor(mimeType);
        if (type.id() == QMetaType::QString)
            return QString::fromUtf8(bytes);
        return bytes;
    }

private:
    void offer(const QString& type) {
        for (const QString& mime : Types::offeredMimeTypes(type))
            if (!formats_.contains(mime))
                formats_.append(mime);
    }

    QByteArray dataFor(const QString& mimeType) const {
        const QString type = Types::typeForMimeType(mimeType);
        if (type == Types::fileURL) {
            QByteArray list;
            for (qsizetype i = 0; i < writers_.size(); ++i)
                if (writerTypes_[i].contains(type))
                    if (const auto url = writers_[i]->propertyList(type))
                        list += url->trimmed() + "\r\n";
            return list;
        }
        for (qsizetype i = 0; i < writers_.size(); ++i)
            if (writerTypes_[i].contains(type))
                if (const auto data = writers_[i]->propertyList(type))
                    return *data;
        for (const auto& [addedType, data] : added_)
            if (addedType == type)
                return data;
        return {};
    }

    QList<std::shared_ptr<ClipboardWriting>> writers_;
    QList<QStringList> writerTypes_;
    QList<Representation> added_;
    QStringList formats_;
};

} // namespace

QtClipboard::QtClipboard(QClipboard* clipboard) : clipboard_(clipboard) {
    if (clipboard_)
        connect(clipboard_, &QClipboard::changed, this, &QtClipboard::clipboardChanged);
}

QtClipboard::~QtClipboard() {
    // Stops the reader before this object goes: no answer is posted to it afterwards.
    selectionReader_.reset();
}

std::optional<QString> QtClipboard::unavailableReason() const {
    if (clipboard_)
        return std::nullopt;
    return QStringLiteral("no clipboard: the process has no GUI application");
}

void QtClipboard::clipboardChanged(QClipboard::Mode mode) {
    if (mode != QClipboard::Clipboard || ownCallDepth_ > 0)
        return;
    writers_.clear();
    writerTypes_.clear();
    added_.clear();
    ++changeCount_;
    emit changed(changeCount_);
}

bool QtClipboard::holdsOwnContent() const {
    return clipboard_ && installed_ && clipboard_->mimeData(QClipboard::Clipboard) == installed_.data();
}

void QtClipboard::install() {
    auto* mime = new WriterMimeData(writers_, writerTypes_, added_);
    OwnCall call(ownCallDepth_);
    clipboard_->setMimeData(mime, QClipboard::Clipboard);
    installed_ = mime;
}

qint64 QtClipboard::clearContents() {
    writers_.clear();
    writerTypes_.clear();
    added_.clear();
    ++changeCount_;
    clearedCount_ = changeCount_;
    if (clipboard_)
        install();
    emit changed(changeCount_);
    return changeCount_;
}

bool QtClipboard::writeObjects(const QList<std::shared_ptr<ClipboardWriting>>& objects) {
    if (!clipboard_ || clearedCount_ != changeCount_ || !holdsOwnContent())
        return false;
    for (const auto& object : objects) {
        if (!object)
            return false;
    }
    for (const auto& object : objects) {
        writers_.append(object);
        writerTypes_.append(object->writableTypes(*this));
    }
    install();
    return true;
}

QList<ClipboardItem> QtClipboard::items() const {
    if (!clipboard_)
        return {};
    return holdsOwnContent() ? ownItems() : foreignItems();
}

QList<ClipboardItem> QtClipboard::ownItems() const {
    QList<ClipboardItem> result;
    for (qsizetype i = 0; i < writers_.size(); ++i) {
        ClipboardItem item;
        for (const QString& type : writerTypes_[i])
            if (!item.data(type))
                if (const auto data = writers_[i]->propertyList(type))
                    item.setData(*data, type);
        result.append(item);
    }
    if (!result.isEmpty())
        for (const auto& [type, data] : added_)
            if (!result.first().data(type))
                result.first().setData(data, type);
    return result;
}

QList<ClipboardItem> QtClipboard::foreignItems() const {
    const QMimeData* mime = clipboard_->mimeData(QClipboard::Clipboard);
    if (!mime)
        return {};
    return ClipboardItem::fromFormats(mime->formats(),
                                      [mime](const QString& format) { return mime->data(format); });
}

QStringList QtClipboard::types() const {
    if (!clipboard_)
        return {};
    if (holdsOwnContent())
        return Clipboard::types();
    const QMimeData* mime = clipboard_->mimeData(QClipboard::Clipboard);
    return mime ? OfferedClipboard::typesOfFormats(mime->formats()) : QStringList();
}

QList<ClipboardItem> QtClipboard::itemsOfTypes(const QStringList& types) const {
    if (!clipboard_)
        return {};
    if (holdsOwnContent())
        return Clipboard::itemsOfTypes(types);
    const QMimeData* mime = clipboard_->mimeData(QClipboard::Clipboard);
    if (!mime)
        return {};
    return OfferedClipboard::fromFormats(mime->formats(),
                                         [mime](const QString& format) { return mime->data(format); })
        ->itemsOfTypes(types);
}

// Content of this object, and any content without an X server, is at hand.
bool QtClipboard::readsOverX() const {
    return clipboard_ && !holdsOwnContent() && QGuiApplication::platformName() == QLatin1String("xcb");
}

void QtClipboard::readOffer(OfferWork work) const {
    if (!readsOverX()) {
        Clipboard::readOffer(std::move(work));
        return;
    }
    if (!selectionReader_)
        selectionReader_ = std::make_unique<XcbSelectionReader>();
    selectionReader_->read(
        [work = std::move(work)](const QStringList& formats, const XcbSelectionReader::Fetch& fetch) {
            const auto offer = OfferedClipboard::fromFormats(
                formats, [&fetch](const QString& format) { return fetch(format).value_or(QByteArray()); });
            work(*offer);
        });
}

void QtClipboard::readItems(ItemsDone done) const {
    auto* self = const_cast<QtClipboard*>(this);
    if (!readsOverX()) {
        QMetaObject::invokeMethod(
            self, [done = std::move(done), items = items()] { done(items); }, Qt::QueuedConnection);
        return;
    }
    if (!selectionReader_)
        selectionReader_ = std::make_unique<XcbSelectionReader>();
    selectionReader_->read(
        [self, done = std::move(done)](const QStringList& formats, const XcbSelectionReader::Fetch& fetch) {
            QList<ClipboardItem> items = ClipboardItem::fromFormats(
                formats, [&](const QString& format) { return fetch(format).value_or(QByteArray()); });
            // The reader stops before this object goes, so the object is there to post to.
            QMetaObject::invokeMethod(
                self, [done, items = std::move(items)] { done(items); }, Qt::QueuedConnection);
        });
}

void QtClipboard::addRepresentations(const QList<ClipboardItem::Representation>& representations) {
    if (!clipboard_)
        return;
    if (!holdsOwnContent()) {
        const QList<ClipboardItem> current = items();
        clearContents();
        QList<std::shared_ptr<ClipboardWriting>> copies;
        for (const ClipboardItem& item : current)
            copies.append(std::make_shared<ClipboardItem>(item));
        writeObjects(copies);
    }
    if (writers_.isEmpty()) {
        writers_.append(std::make_shared<ClipboardItem>());
        writerTypes_.append(QStringList());
    }
    for (const auto& representation : representations) {
        bool present = false;
        for (const QStringList& types : writerTypes_)
            present = present || types.contains(representation.first);
        for (const auto& existing : added_)
            present = present || existing.first == representation.first;
        if (!present)
            added_.append(representation);
    }
    install();
}
