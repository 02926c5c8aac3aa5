#pragma once
// The clip-history record of one captured entry, with the user's later annotations.
#include "core/clips/ClipColor.h"
#include "core/clips/ClipKind.h"
#include "core/clips/ClipSubkind.h"
#include "core/clips/SourceApp.h"

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QUrl>
#include <optional>

struct ClipItem {
    qint64 id = 0;
    ClipKind kind = ClipKind::text;
    ClipSubkind subkind = ClipSubkind::none;
    QString preview;
    std::optional<QString> customTitle;
    std::optional<QString> plainText;
    std::optional<QString> ocrText;
    std::optional<SourceApp> source;
    QString contentHash;
    std::optional<QString> thumbPath;
    qint64 byteSize = 0;
    bool isSnippet = false;
    std::optional<QString> manualCategoryID;
    std::optional<QString> snippetAbbreviation;
    bool snippetExpansionEnabled = false;
    QDateTime createdAt;
    QDateTime updatedAt;
    QDateTime lastUsedAt;

    bool showsColorTile() const;
    std::optional<ClipColor> parsedColor() const;
    std::optional<QUrl> navigableURL() const;
    std::optional<QString> resolvedTitle() const;

    ClipItem withPreview(const QString& preview) const;
    ClipItem withSnippet(bool isSnippet) const;
    ClipItem withCustomTitle(const std::optional<QString>& title) const;
    ClipItem withTextExpansion(const std::optional<QString>& abbreviation, bool enabled) const;
    ClipItem withManualCategory(const std::optional<QString>& categoryID) const;

    // One key per field; absent optionals write no key. Dates are ISO 8601 UTC with milliseconds.
    QJsonObject toJson() const;
    static std::optional<ClipItem> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const ClipItem&) const = default;
};

size_t qHash(const ClipItem& item, size_t seed = 0);

struct ClipPage {
    struct Cursor {
        QDateTime lastUsedAt;
        qint64 id = 0;

        QJsonObject toJson() const;
        static std::optional<Cursor> fromJson(const QJsonValue& value, QString* error = nullptr);
        bool operator==(const Cursor&) const = default;
    };

    QList<ClipItem> items;
    std::optional<Cursor> next;

    static ClipPage empty() { return {}; }
    bool operator==(const ClipPage&) const = default;
};

namespace ClipDates {
QString encode(const QDateTime& date);
std::optional<QDateTime> required(const QJsonObject& object, const QString& key, QString* error);
} // namespace ClipDates
