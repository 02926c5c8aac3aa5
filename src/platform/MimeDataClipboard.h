#pragma once
#include "platform/Clipboard.h"

class QMimeData;

// A read-only clipboard over a drag's data, so that a drop is read like the clipboard:
// the same type identifiers, one item per URL of a URI list. It is made for the
// handling of one drag event and must not outlive the data it reads.
class MimeDataClipboard final : public Clipboard {
    Q_OBJECT
public:
    static inline const QString dragName = QStringLiteral("drag");

    explicit MimeDataClipboard(const QMimeData& data);

    QString name() const override { return dragName; }
    // A drag's content never changes hands.
    qint64 changeCount() const override { return 0; }
    // Writes are refused: the data belong to the drag's source.
    qint64 clearContents() override { return 0; }
    bool writeObjects(const QList<std::shared_ptr<ClipboardWriting>>&) override { return false; }
    void addRepresentations(const QList<ClipboardItem::Representation>&) override {}
    QList<ClipboardItem> items() const override;
    // From the offered formats alone: no data is asked of the source.
    QStringList types() const override;
    // Asks the source for the formats of these types only.
    QList<ClipboardItem> itemsOfTypes(const QStringList& types) const override;

private:
    const QMimeData& data_;
};
