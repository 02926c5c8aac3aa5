#pragma once
// The library's selection: the selected files (hidden ones kept), the anchor a
// Shift-click extends from, and the list an item action acts on. Main thread.
#include "library/RecentCapturesStore.h"

#include <QSet>
#include <Qt>
#include <optional>

class CaptureLibrarySelection {
public:
    using Entries = QList<RecentCaptureEntry>;

    const QSet<QUrl>& selection() const { return selection_; }
    const std::optional<QUrl>& anchor() const { return anchor_; }
    bool isSelected(const QUrl& url) const { return selection_.contains(url); }

    // The displayed URLs that are selected, in display order.
    QList<QUrl> selectedURLs(const Entries& displayed) const;
    // The whole visible selection for a selected item of a selection of two or more
    // (hidden ones counted), else the item alone.
    QList<QUrl> urlsActingOn(const RecentCaptureEntry& entry, const Entries& displayed) const;
    // Ctrl toggles (Ctrl+Shift too), Shift adds the range from a displayed anchor, any
    // other click selects the item alone.
    void click(const RecentCaptureEntry& entry, Qt::KeyboardModifiers modifiers, const Entries& displayed);
    // Exactly the displayed files; the anchor stays.
    void selectAll(const Entries& displayed);
    void clear() { selection_.clear(); }
    // Drops files no longer listed.
    void keepOnly(const Entries& entries);

private:
    QSet<QUrl> selection_;
    std::optional<QUrl> anchor_;
};
