#include "clipboard/GeneralClipboardSource.h"

#include "clipboard/SourceAttribution.h"
#include "platform/ActiveApplications.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"

#include <QPointer>

GeneralClipboardSource::GeneralClipboardSource(Clipboard& clipboard, const ActiveApplications& applications)
    : clipboard_(clipboard), applications_(applications), changeCount_(clipboard.changeCount()) {
    read(clipboard.changeCount());
    connect(&clipboard, &Clipboard::changed, this, &GeneralClipboardSource::read);
}

qint64 GeneralClipboardSource::changeCount() const {
    return changeCount_.load();
}

RawClipboard GeneralClipboardSource::snapshot() {
    std::lock_guard lock(mutex_);
    return latest_;
}

Representations GeneralClipboardSource::flattened(const QList<QList<std::pair<QString, QByteArray>>>& items) {
    Representations all;
    Representations markers;
    for (const auto& item : items)
        for (const auto& [type, data] : item) {
            all.append({type, data});
            if (ClipboardTypes::doNotRecordMarkers().contains(type))
                markers.append({type, QByteArray()});
        }
    return markers.isEmpty() ? all : markers;
}

void GeneralClipboardSource::read(qint64 changeCount) {
    // The application in front when the change happened, not when its content arrives.
    std::optional<SourceApp> activeApp;
    if (const auto app = applications_.activeApp())
        activeApp = SourceApp{app->identifier, app->name};
    QPointer<GeneralClipboardSource> self(this);
    clipboard_.readItems([self, changeCount, activeApp](const QList<ClipboardItem>& items) {
        if (self)
            self->publish(changeCount, items, activeApp);
    });
}

void GeneralClipboardSource::publish(qint64 changeCount, const QList<ClipboardItem>& clipboardItems,
                                     const std::optional<SourceApp>& activeApp) {
    // A later change may have been answered first (our own content is at hand).
    if (changeCount <= published_)
        return;
    published_ = changeCount;
    QList<QList<std::pair<QString, QByteArray>>> items;
    for (const ClipboardItem& item : clipboardItems)
        items.append(item.representations());
    RawClipboard raw;
    raw.changeCount = changeCount;
    raw.representations = flattened(items);

    std::optional<QString> marker;
    for (const Representation& representation : raw.representations)
        if (representation.uti == ClipboardTypes::source) {
            marker = SourceAttribution::markerApplicationID(representation.data);
            break;
        }
    if (activeApp)
        raw.activeApplicationID = activeApp->applicationID;
    raw.source = SourceAttribution::resolve(marker, activeApp, [this](const QString& identifier) {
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
