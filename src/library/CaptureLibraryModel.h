#pragma once
// The library's sort, kind filter and zoom choices, and the view state that keeps them
// in the preferences and turns the recent-captures list into the visible list.
#include "library/RecentCapturesStore.h"
#include "platform/RawEnum.h"

#include <QObject>
#include <array>

class PreferencesStore;

enum class CaptureLibrarySort { newest, oldest, nameAscending, nameDescending, largest, smallest };
constexpr std::array<std::pair<CaptureLibrarySort, const char*>, 6> rawValueTable(CaptureLibrarySort) {
    return {{{CaptureLibrarySort::newest, "newest"},
             {CaptureLibrarySort::oldest, "oldest"},
             {CaptureLibrarySort::nameAscending, "nameAscending"},
             {CaptureLibrarySort::nameDescending, "nameDescending"},
             {CaptureLibrarySort::largest, "largest"},
             {CaptureLibrarySort::smallest, "smallest"}}};
}

enum class CaptureLibraryFilter { all, images, videos, audio };
constexpr std::array<std::pair<CaptureLibraryFilter, const char*>, 4> rawValueTable(CaptureLibraryFilter) {
    return {{{CaptureLibraryFilter::all, "all"},
             {CaptureLibraryFilter::images, "images"},
             {CaptureLibraryFilter::videos, "videos"},
             {CaptureLibraryFilter::audio, "audio"}}};
}

enum class CaptureLibraryZoom { small, medium, large };
constexpr std::array<std::pair<CaptureLibraryZoom, const char*>, 3> rawValueTable(CaptureLibraryZoom) {
    return {{{CaptureLibraryZoom::small, "small"},
             {CaptureLibraryZoom::medium, "medium"},
             {CaptureLibraryZoom::large, "large"}}};
}

namespace CaptureLibraryChoices {
QString titleKey(CaptureLibrarySort sort);
QString titleKey(CaptureLibraryFilter filter);
QString titleKey(CaptureLibraryZoom zoom);
// The entries in the sort's order (stable); the list given is left as it is.
QList<RecentCaptureEntry> sorted(CaptureLibrarySort sort, QList<RecentCaptureEntry> entries);
bool passes(CaptureLibraryFilter filter, const RecentCaptureEntry& entry);

// The sizes of a zoom level, in points.
struct ZoomSizes {
    QString symbol;
    double columnMinimum = 0;
    double columnMaximum = 0;
    double thumbnailHeight = 0;
    double quickActionSide = 0;
    double deleteSide = 0;
};
ZoomSizes sizes(CaptureLibraryZoom zoom);
} // namespace CaptureLibraryChoices

// Sort, filter and zoom are read once from the preferences and written at every
// assignment; the query is never stored. Main thread.
class CaptureLibraryViewState : public QObject {
    Q_OBJECT
public:
    static inline const QString sortKey = QStringLiteral("brenza.library.sort");
    static inline const QString filterKey = QStringLiteral("brenza.library.filter");
    static inline const QString zoomKey = QStringLiteral("brenza.library.zoom");

    explicit CaptureLibraryViewState(PreferencesStore& defaults, QObject* parent = nullptr);

    CaptureLibrarySort sort() const { return sort_; }
    CaptureLibraryFilter filter() const { return filter_; }
    CaptureLibraryZoom zoom() const { return zoom_; }
    const QString& query() const { return query_; }
    void setSort(CaptureLibrarySort sort);
    void setFilter(CaptureLibraryFilter filter);
    void setZoom(CaptureLibraryZoom zoom);
    void setQuery(const QString& query);

    QList<RecentCaptureEntry> visible(const QList<RecentCaptureEntry>& entries) const;
    // Filter, then the name search, then the sort.
    static QList<RecentCaptureEntry> apply(const QList<RecentCaptureEntry>& entries,
                                           CaptureLibraryFilter filter, const QString& query,
                                           CaptureLibrarySort sort);
    // The query without leading and trailing space separators and tabs (line breaks stay).
    static QString trimmedQuery(const QString& query);

signals:
    // Any of the four choices was assigned.
    void changed();

private:
    PreferencesStore& defaults_;
    CaptureLibrarySort sort_ = CaptureLibrarySort::newest;
    CaptureLibraryFilter filter_ = CaptureLibraryFilter::all;
    CaptureLibraryZoom zoom_ = CaptureLibraryZoom::large;
    QString query_;
};
