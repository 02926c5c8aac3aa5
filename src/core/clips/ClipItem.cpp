#include "core/clips/ClipItem.h"

#include "core/clips/ClipClassification.h"
#include "core/clips/StoredForm.h"

namespace {

std::optional<QString> trimmedOrNone(const std::optional<QString>& text) {
    if (!text)
        return std::nullopt;
    const QString trimmed = trimmedClipText(*text);
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

template <typename E>
std::optional<E> requiredCase(const QJsonObject& object, const QString& key, QString* error) {
    const auto raw = StoredForm::requiredString(object, key, error);
    if (!raw)
        return std::nullopt;
    const auto value = fromRawValue<E>(*raw);
    if (!value)
        StoredForm::fail(error, QStringLiteral("Cannot initialize from invalid raw value \"%1\".").arg(*raw));
    return value;
}

} // namespace

QString ClipDates::encode(const QDateTime& date) {
    return date.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> ClipDates::required(const QJsonObject& object, const QString& key, QString* error) {
    const auto text = StoredForm::requiredString(object, key, error);
    if (!text)
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(*text, Qt::ISODateWithMs);
    if (!date.isValid()) {
        StoredForm::fail(error, QStringLiteral("Invalid date under \"%1\".").arg(key));
        return std::nullopt;
    }
    return date.toUTC();
}

bool ClipItem::showsColorTile() const {
    return kind == ClipKind::color || subkind == ClipSubkind::color;
}

std::optional<ClipColor> ClipItem::parsedColor() const {
    if (plainText)
        if (const auto color = ClipColor::parse(*plainText))
            return color;
    return ClipColor::parse(preview);
}

std::optional<QUrl> ClipItem::navigableURL() const {
    if (kind != ClipKind::link && subkind != ClipSubkind::link)
        return std::nullopt;
    QStringList candidates;
    if (plainText)
        candidates.append(*plainText);
    candidates.append(preview);
    for (const QString& candidate : candidates) {
        const QString trimmed = trimmedClipText(candidate);
        if (!ClipSubkinds::looksLikeURL(trimmed))
            continue;
        const QUrl url(trimmed, QUrl::StrictMode);
        if (url.isValid())
            return url;
    }
    return std::nullopt;
}

std::optional<QString> ClipItem::resolvedTitle() const {
    if (customTitle && !customTitle->isEmpty())
        return customTitle;
    return std::nullopt;
}

ClipItem ClipItem::withPreview(const QString& text) const {
    ClipItem copy = *this;
    copy.preview = text;
    return copy;
}

ClipItem ClipItem::withSnippet(bool snippet) const {
    ClipItem copy = *this;
    copy.isSnippet = snippet;
    return copy;
}

ClipItem ClipItem::withCustomTitle(const std::optional<QString>& title) const {
    ClipItem copy = *this;
    copy.customTitle = trimmedOrNone(title);
    return copy;
}

ClipItem ClipItem::withTextExpansion(const std::optional<QString>& abbreviation, bool enabled) const {
    ClipItem copy = *this;
    copy.snippetAbbreviation = trimmedOrNone(abbreviation);
    copy.snippetExpansionEnabled = enabled && copy.snippetAbbreviation.has_value();
    return copy;
}

ClipItem ClipItem::withManualCategory(const std::optional<QString>& categoryID) const {
    ClipItem copy = *this;
    copy.manualCategoryID = categoryID;
    return copy;
}

QJsonObject ClipItem::toJson() const {
    QJsonObject object;
    const auto optional = [&](const char* key, const std::optional<QString>& value) {
        if (value)
            object.insert(QLatin1String(key), *value);
    };
    object.insert(QStringLiteral("id"), id);
    object.insert(QStringLiteral("kind"), toRawValue(kind));
    object.insert(QStringLiteral("subkind"), toRawValue(subkind));
    object.insert(QStringLiteral("preview"), preview);
    optional("customTitle", customTitle);
    optional("plainText", plainText);
    optional("ocrText", ocrText);
    if (source)
        object.insert(QStringLiteral("source"), source->toJson());
    object.insert(QStringLiteral("contentHash"), contentHash);
    optional("thumbPath", thumbPath);
    object.insert(QStringLiteral("byteSize"), byteSize);
    object.insert(QStringLiteral("isSnippet"), isSnippet);
    optional("manualCategoryID", manualCategoryID);
    optional("snippetAbbreviation", snippetAbbreviation);
    object.insert(QStringLiteral("snippetExpansionEnabled"), snippetExpansionEnabled);
    object.insert(QStringLiteral("createdAt"), ClipDates::encode(createdAt));
    object.insert(QStringLiteral("updatedAt"), ClipDates::encode(updatedAt));
    object.insert(QStringLiteral("lastUsedAt"), ClipDates::encode(lastUsedAt));
    return object;
}

std::optional<ClipItem> ClipItem::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an object for a clip record."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    ClipItem item;
    bool ok = true;
    const auto need = [&](auto result, auto& field) {
        if (!ok)
            return;
        if (!result)
            ok = false;
        else
            field = *result;
    };
    need(StoredForm::requiredInteger(o, QStringLiteral("id"), error), item.id);
    need(requiredCase<ClipKind>(o, QStringLiteral("kind"), error), item.kind);
    need(requiredCase<ClipSubkind>(o, QStringLiteral("subkind"), error), item.subkind);
    need(StoredForm::requiredString(o, QStringLiteral("preview"), error), item.preview);
    need(StoredForm::optionalString(o, QStringLiteral("customTitle"), error), item.customTitle);
    need(StoredForm::optionalString(o, QStringLiteral("plainText"), error), item.plainText);
    need(StoredForm::optionalString(o, QStringLiteral("ocrText"), error), item.ocrText);
    if (ok) {
        const QJsonValue source = o.value(QStringLiteral("source"));
        if (!source.isUndefined() && !source.isNull()) {
            const auto app = SourceApp::fromJson(source, error);
            ok = app.has_value();
            item.source = app;
        }
    }
    need(StoredForm::requiredString(o, QStringLiteral("contentHash"), error), item.contentHash);
    need(StoredForm::optionalString(o, QStringLiteral("thumbPath"), error), item.thumbPath);
    need(StoredForm::requiredInteger(o, QStringLiteral("byteSize"), error), item.byteSize);
    need(StoredForm::requiredBool(o, QStringLiteral("isSnippet"), error), item.isSnippet);
    need(StoredForm::optionalString(o, QStringLiteral("manualCategoryID"), error), item.manualCategoryID);
    need(StoredForm::optionalString(o, QStringLiteral("snippetAbbreviation"), error),
         item.snippetAbbreviation);
    need(StoredForm::requiredBool(o, QStringLiteral("snippetExpansionEnabled"), error),
         item.snippetExpansionEnabled);
    need(ClipDates::required(o, QStringLiteral("createdAt"), error), item.createdAt);
    need(ClipDates::required(o, QStringLiteral("updatedAt"), error), item.updatedAt);
    need(ClipDates::required(o, QStringLiteral("lastUsedAt"), error), item.lastUsedAt);
    if (!ok)
        return std::nullopt;
    return item;
}

size_t qHash(const ClipItem& item, size_t seed) {
    seed =
        qHashMulti(seed, item.id, item.kind, item.subkind, item.preview, item.customTitle.value_or(QString()),
                   item.plainText.value_or(QString()), item.ocrText.value_or(QString()));
    return qHashMulti(seed, item.source.value_or(SourceApp{}), item.contentHash,
                      item.thumbPath.value_or(QString()), item.byteSize, item.isSnippet,
                      item.manualCategoryID.value_or(QString()), item.snippetAbbreviation.value_or(QString()),
                      item.snippetExpansionEnabled, item.createdAt, item.updatedAt, item.lastUsedAt);
}

QJsonObject ClipPage::Cursor::toJson() const {
    return QJsonObject{{QStringLiteral("lastUsedAt"), ClipDates::encode(lastUsedAt)},
                       {QStringLiteral("id"), id}};
}

std::optional<ClipPage::Cursor> ClipPage::Cursor::fromJson(const QJsonValue& value, QString* error) {
    if (!value.isObject()) {
        StoredForm::fail(error, QStringLiteral("Expected an object for a cursor."));
        return std::nullopt;
    }
    const QJsonObject o = value.toObject();
    const auto date = ClipDates::required(o, QStringLiteral("lastUsedAt"), error);
    const auto id = date ? StoredForm::requiredInteger(o, QStringLiteral("id"), error) : std::nullopt;
    if (!date || !id)
        return std::nullopt;
    return Cursor{*date, *id};
}
