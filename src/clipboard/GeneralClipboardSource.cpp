#include "pasteboard/GeneralPasteboardSource.h"

#include "core/clips/UTI.h"
#include "pasteboard/SourceAttribution.h"
#include "platform/ActiveApplications.h"
#include "platform/Pasteboard.h"

#include <QPointer>

GeneralPasteboardSource::GeneralPasteboardSource(Pasteboard& pasteboard,
                                                 const ActiveApplications& applications)
    : pasteboard_(pasteboard), applications_(applications), changeCount_(pasteboard.changeCount()) {
    read(pasteboard.changeCount());
    connect(&pasteboard, &Pasteboard::changed, this, &GeneralPasteboardSource::read);
}

qint64 GeneralPasteboardSource::changeCount() const {
    return changeCount_.load();
}

RawPasteboard GeneralPasteboardSource::snapshot() {
    std::lock_guard lock(mutex_);
    return latest_;
}

Representations
GeneralPasteboardSource::flattened(const QList<QList<std::pair<QString, QByteArray>>>& items) {
    Representations all;
    Representations markers;
    for (const auto& item : items)
        for (const auto& [type, data] : item) {
            all.append({type, data});
            if (UTI::doNotRecordMarkers().contains(type))
                markers.append({type, QByteArray()});
        }
    return markers.isEmpty() ? all : markers;
}

void GeneralPasteboardSource::read(qint64 changeCount) {
    // The application in front when the change happened, not when its content arrives.
    std::optional<SourceApp> frontmost;
    if (const auto app = applications_.frontmost())
        frontmost = SourceApp{app->identifier, app->name};
    QPointer<GeneralPasteboardSource> self(this);
    pasteboard_.readItems([self, changeCount, frontmost](const QList<PasteboardItem>& items) {
        if (self)
            self->publish(changeCount, items, frontmost);
    });
}

void GeneralPasteboardSource::publish(qint64 changeCount, const QList<PasteboardItem>& pasteboardItems,
                                      const std::optional<SourceApp>& frontmost) {
    // A later change may have been answered first (our own content is at hand).
    if (changeCount <= published_)
        return;
    published_ = changeCount;
    QList<QList<std::pair<QString, QByteArray>>> items;
    for (const PasteboardItem& item : pasteboardItems)
        items.append(item.representations());
    RawPasteboard raw;
    raw.changeCount = changeCount;
    raw.representations = flattened(items);

    std::optional<QString> marker;
    for (const Representation& representation : raw.representations)
        if (representation.uti == UTI::source) {
            marker = SourceAttribution::markerBundleID(representation.data);
            break;
        }
    if (frontmost)
        raw.frontmostBundleID = frontmost->bundleID;
    raw.source = SourceAttribution::resolve(marker, frontmost, [this](const QString& identifier) {
        return applications_.displayName(identifier);
    });
    {
        std::lock_guard lock(mutex_);
        latest_ = raw;
    }
    changeCount_.store(changeCount);
    if (onSnapshot)
        onSnapshot(raw);
}
