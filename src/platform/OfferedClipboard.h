#pragma once
#include "platform/Clipboard.h"

// A read-only clipboard over content on offer: its types are known, and the data of a
// type is fetched only when a reader asks for that type. Made for one read of the
// clipboard or a drop, on the thread that reads it.
class OfferedClipboard final : public Clipboard {
    Q_OBJECT
public:
    // The items holding the data of the types asked for, in offered order.
    using Fetch = std::function<QList<ClipboardItem>(const QStringList& types)>;

    OfferedClipboard(QStringList types, Fetch fetch);
    // Content already at hand.
    explicit OfferedClipboard(QList<ClipboardItem> items);

    // The offer of another program in these MIME formats, each format's data read by
    // dataOf when a reader asks for its type (as ClipboardItem::fromFormats reads them).
    static std::unique_ptr<OfferedClipboard>
    fromFormats(const QStringList& formats, std::function<QByteArray(const QString& format)> dataOf);
    // The types the formats carry data of, in order, without repeats.
    static QStringList typesOfFormats(const QStringList& formats);
    // The items keeping only the representations of these types; items left empty go.
    static QList<ClipboardItem> only(const QList<ClipboardItem>& items, const QStringList& types);

    QString name() const override { return QStringLiteral("offer"); }
    qint64 changeCount() const override { return 0; }
    qint64 clearContents() override { return 0; }
    bool writeObjects(const QList<std::shared_ptr<ClipboardWriting>>&) override { return false; }
    void addRepresentations(const QList<ClipboardItem::Representation>&) override {}
    // Everything on offer, the concealed marker included.
    QList<ClipboardItem> items() const override;
    QStringList types() const override { return types_; }
    QList<ClipboardItem> itemsOfTypes(const QStringList& types) const override;

private:
    QStringList types_;
    Fetch fetch_;
};
