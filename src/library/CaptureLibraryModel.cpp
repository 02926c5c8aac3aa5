#include "library/CaptureLibraryModel.h"

#include "platform/PreferencesStore.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <numeric>

namespace {

// Names as file browsers order them: case-insensitive, digits by value. The C locale
// collates by code point ("Shot 10" before "Shot 2"), so English stands in for it.
QCollator nameCollator() {
    QLocale locale;
    if (locale.language() == QLocale::C)
        locale = QLocale(QLocale::English, QLocale::UnitedStates);
    QCollator collator(locale);
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// Code points of the canonically composed name: the plain, not localized comparison.
QList<uint> plainKey(const QString& name) {
    return name.normalized(QString::NormalizationForm_C).toUcs4();
}

using Entries = QList<RecentCaptureEntry>;

// Stable sort of the entries by a "comes before" over their indices.
template <typename Before> Entries sortedBy(const Entries& entries, Before before) {
    std::vector<qsizetype> order(entries.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), before);
    Entries result;
    result.reserve(entries.size());
    for (qsizetype index : order)
        result.append(entries[index]);
    return result;
}

std::vector<QList<uint>> plainKeys(const Entries& entries) {
    std::vector<QList<uint>> keys;
    keys.reserve(entries.size());
    for (const RecentCaptureEntry& entry : entries)
        keys.push_back(plainKey(entry.displayName()));
    return keys;
}

Entries byName(const Entries& entries, bool ascending) {
    const QCollator collator = nameCollator();
    std::vector<QCollatorSortKey> keys;
    keys.reserve(entries.size());
    for (const RecentCaptureEntry& entry : entries)
        keys.push_back(collator.sortKey(entry.displayName()));
    return sortedBy(entries, [&](qsizetype a, qsizetype b) {
        const int order = keys[a].compare(keys[b]);
        return ascending ? order < 0 : order > 0;
    });
}

} // namespace

QString CaptureLibraryChoices::titleKey(CaptureLibrarySort sort) {
    return QStringLiteral("library.sort.") + toRawValue(sort);
}

QString CaptureLibraryChoices::titleKey(CaptureLibraryFilter filter) {
    return QStringLiteral("library.filter.") + toRawValue(filter);
}

QString CaptureLibraryChoices::titleKey(CaptureLibraryZoom zoom) {
    return QStringLiteral("library.zoom.") + toRawValue(zoom);
}

bool CaptureLibraryChoices::passes(CaptureLibraryFilter filter, const RecentCaptureEntry& entry) {
    switch (filter) {
    case CaptureLibraryFilter::all:
        return true;
    case CaptureLibraryFilter::images:
        return !entry.isVideo() && !entry.isAudio();
    case CaptureLibraryFilter::videos:
        return entry.isVideo();
    case CaptureLibraryFilter::audio:
        return entry.isAudio();
    }
    return true;
}

CaptureLibraryChoices::ZoomSizes CaptureLibraryChoices::sizes(CaptureLibraryZoom zoom) {
    switch (zoom) {
    case CaptureLibraryZoom::small:
        return {QStringLiteral("square.grid.4x3.fill"), 120, 180, 84, 24, 19.2};
    case CaptureLibraryZoom::medium:
        return {QStringLiteral("square.grid.3x2.fill"), 170, 255, 120, 30, 24};
    case CaptureLibraryZoom::large:
        break;
    }
    return {QStringLiteral("square.grid.2x2.fill"), 240, 360, 168, 34, 27.2};
}

QList<RecentCaptureEntry> CaptureLibraryChoices::sorted(CaptureLibrarySort sort,
                                                        QList<RecentCaptureEntry> entries) {
    switch (sort) {
    case CaptureLibrarySort::newest:
    case CaptureLibrarySort::oldest: {
        const auto keys = plainKeys(entries);
        const bool newest = sort == CaptureLibrarySort::newest;
        return sortedBy(entries, [&](qsizetype a, qsizetype b) {
            const QDateTime& first = entries[a].addedAt;
            const QDateTime& second = entries[b].addedAt;
            if (first != second)
                return newest ? first > second : first < second;
            return newest ? keys[a] > keys[b] : keys[a] < keys[b];
        });
    }
    case CaptureLibrarySort::nameAscending:
        return byName(entries, true);
    case CaptureLibrarySort::nameDescending:
        return byName(entries, false);
    case CaptureLibrarySort::largest:
    case CaptureLibrarySort::smallest: {
        const bool largest = sort == CaptureLibrarySort::largest;
        return sortedBy(entries, [&](qsizetype a, qsizetype b) {
            const RecentCaptureEntry& first = entries[a];
            const RecentCaptureEntry& second = entries[b];
            if (first.byteSize != second.byteSize)
                return largest ? first.byteSize > second.byteSize : first.byteSize < second.byteSize;
            return largest ? first.addedAt > second.addedAt : first.addedAt < second.addedAt;
        });
    }
    }
    return entries;
}

CaptureLibraryViewState::CaptureLibraryViewState(PreferencesStore& defaults, QObject* parent)
    : QObject(parent), defaults_(defaults) {
    const auto stored = [&](const QString& key) { return defaults_.stringForKey(key).value_or(QString()); };
    sort_ = fromRawValue<CaptureLibrarySort>(stored(sortKey)).value_or(CaptureLibrarySort::newest);
    filter_ = fromRawValue<CaptureLibraryFilter>(stored(filterKey)).value_or(CaptureLibraryFilter::all);
    zoom_ = fromRawValue<CaptureLibraryZoom>(stored(zoomKey)).value_or(CaptureLibraryZoom::large);
}

void CaptureLibraryViewState::setSort(CaptureLibrarySort sort) {
    sort_ = sort;
    defaults_.setString(sortKey, toRawValue(sort));
    emit changed();
}

void CaptureLibraryViewState::setFilter(CaptureLibraryFilter filter) {
    filter_ = filter;
    defaults_.setString(filterKey, toRawValue(filter));
    emit changed();
}

void CaptureLibraryViewState::setZoom(CaptureLibraryZoom zoom) {
    zoom_ = zoom;
    defaults_.setString(zoomKey, toRawValue(zoom));
    emit changed();
}

void CaptureLibraryViewState::setQuery(const QString& query) {
    query_ = query;
    emit changed();
}

QList<RecentCaptureEntry> CaptureLibraryViewState::visible(const QList<RecentCaptureEntry>& entries) const {
    return apply(entries, filter_, query_, sort_);
}

QString CaptureLibraryViewState::trimmedQuery(const QString& query) {
    const auto isBlank = [](QChar c) {
        return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
    };
    qsizetype first = 0;
    qsizetype last = query.size();
    while (first < last && isBlank(query[first]))
        ++first;
    while (last > first && isBlank(query[last - 1]))
        --last;
    return query.mid(first, last - first);
}

QList<RecentCaptureEntry> CaptureLibraryViewState::apply(const QList<RecentCaptureEntry>& entries,
                                                         CaptureLibraryFilter filter, const QString& query,
                                                         CaptureLibrarySort sort) {
    QList<RecentCaptureEntry> kept;
    kept.reserve(entries.size());
    const QString needle = trimmedQuery(query).normalized(QString::NormalizationForm_C);
    for (const RecentCaptureEntry& entry : entries) {
        if (!CaptureLibraryChoices::passes(filter, entry))
            continue;
        if (!needle.isEmpty() && !entry.displayName()
                                      .normalized(QString::NormalizationForm_C)
                                      .contains(needle, Qt::CaseInsensitive))
            continue;
        kept.append(entry);
    }
    return CaptureLibraryChoices::sorted(sort, std::move(kept));
}
