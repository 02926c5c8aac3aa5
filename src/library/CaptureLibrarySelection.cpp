#include "library/CaptureLibrarySelection.h"

namespace {

qsizetype indexOf(const QList<RecentCaptureEntry>& entries, const QUrl& url) {
    for (qsizetype i = 0; i < entries.size(); ++i)
        if (entries[i].url == url)
            return i;
    return -1;
}

} // namespace

QList<QUrl> CaptureLibrarySelection::selectedURLs(const Entries& displayed) const {
    QList<QUrl> urls;
    for (const RecentCaptureEntry& entry : displayed)
        if (selection_.contains(entry.url))
            urls.append(entry.url);
    return urls;
}

QList<QUrl> CaptureLibrarySelection::urlsActingOn(const RecentCaptureEntry& entry,
                                                  const Entries& displayed) const {
    if (selection_.contains(entry.url) && selection_.size() >= 2)
        return selectedURLs(displayed);
    return {entry.url};
}

void CaptureLibrarySelection::click(const RecentCaptureEntry& entry, Qt::KeyboardModifiers modifiers,
                                    const Entries& displayed) {
    if (modifiers.testFlag(Qt::ControlModifier)) {
        if (selection_.remove(entry.url))
            return;
        selection_.insert(entry.url);
        anchor_ = entry.url;
        return;
    }
    if (modifiers.testFlag(Qt::ShiftModifier) && anchor_) {
        const qsizetype from = indexOf(displayed, *anchor_);
        const qsizetype to = indexOf(displayed, entry.url);
        if (from >= 0 && to >= 0) {
            for (qsizetype i = std::min(from, to); i <= std::max(from, to); ++i)
                selection_.insert(displayed[i].url);
            return;
        }
    }
    selection_ = {entry.url};
    anchor_ = entry.url;
}

void CaptureLibrarySelection::selectAll(const Entries& displayed) {
    selection_.clear();
    for (const RecentCaptureEntry& entry : displayed)
        selection_.insert(entry.url);
}

void CaptureLibrarySelection::keepOnly(const Entries& entries) {
    QSet<QUrl> listed;
    for (const RecentCaptureEntry& entry : entries)
        listed.insert(entry.url);
    selection_.intersect(listed);
}
