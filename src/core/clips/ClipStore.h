#pragma once
// Where captured clips go. Called from worker tasks, one per captured clip, so calls
// for successive clips may overlap: an implementation keeps its records consistent
// under that. Operations run synchronously on the calling worker and report failure
// by throwing.
#include "core/clips/CapturedClip.h"
#include "core/clips/ClipItem.h"
#include "core/clips/RetentionPolicy.h"

#include <exception>
#include <optional>

struct CategoryRule;

enum class ClipStoreError { notFound, duplicateContent, duplicateSnippetAbbreviation, notSnippet };

inline size_t qHash(ClipStoreError error, size_t seed = 0) noexcept {
    return qHash(static_cast<int>(error), seed);
}

class ClipStoreException : public std::exception {
public:
    explicit ClipStoreException(ClipStoreError error) : error_(error) {}
    ClipStoreError error() const { return error_; }
    const char* what() const noexcept override { return "clip store error"; }

private:
    ClipStoreError error_;
};

struct ClipStoreStats {
    qint64 count = 0;
    qint64 byteSize = 0;
    bool operator==(const ClipStoreStats&) const = default;
};

// `inserted` with the stored record, or `skippedDuplicate` without one.
struct ImportOutcome {
    std::optional<ClipItem> inserted;

    static ImportOutcome insertedItem(ClipItem item) { return {std::move(item)}; }
    static ImportOutcome skippedDuplicate() { return {}; }
    bool isSkippedDuplicate() const { return !inserted.has_value(); }
    bool operator==(const ImportOutcome&) const = default;
};

class ClipStore {
public:
    virtual ~ClipStore() = default;
    // The record that now holds the clip.
    virtual ClipItem insert(const CapturedClip& clip) = 0;
    virtual void enforceRetention(const RetentionPolicy& policy) = 0;

    // Stores that keep no size index answer these as below.
    virtual QList<ClipItem> largestClips(qint64 limit, const CategoryRule* matching) {
        Q_UNUSED(limit);
        Q_UNUSED(matching);
        return {};
    }
    virtual qint64 reclaimOrphans() { return 0; }
    virtual bool historyExists(const QDateTime& before) {
        Q_UNUSED(before);
        return false;
    }
};
