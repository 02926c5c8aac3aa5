#include "platform/linux/FilePreferencesStore.h"

#include "platform/SystemLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace {

const char* const kFormatName = "brenza-defaults";
constexpr int kFormatVersion = 1;
constexpr qsizetype maxLoggedValueLength = 200;

// Each value is a one-member object whose name is its kind. Integers are decimal
// strings so that all 64 bits survive; non-finite doubles are spelled out.
QJsonValue encodeValue(const QVariant& value) {
    const auto kind = PreferencesStore::kindOf(value);
    if (!kind)
        return QJsonValue();
    switch (*kind) {
    case PreferencesStore::Kind::Bool:
        return QJsonObject{{"bool", value.toBool()}};
    case PreferencesStore::Kind::Integer:
        return QJsonObject{{"int", QString::number(value.toLongLong())}};
    case PreferencesStore::Kind::Double: {
        const double d = value.toDouble();
        if (std::isnan(d))
            return QJsonObject{{"double", "nan"}};
        if (std::isinf(d))
            return QJsonObject{{"double", d > 0 ? "inf" : "-inf"}};
        return QJsonObject{{"double", d}};
    }
    case PreferencesStore::Kind::String:
        return QJsonObject{{"string", value.toString()}};
    case PreferencesStore::Kind::Data:
        return QJsonObject{{"data", QString::fromLatin1(value.toByteArray().toBase64())}};
    case PreferencesStore::Kind::Array: {
        QJsonArray array;
        for (const QVariant& element : value.toList()) {
            const QJsonValue encoded = encodeValue(element);
            if (!encoded.isNull())
                array.append(encoded);
        }
        return QJsonObject{{"array", array}};
    }
    case PreferencesStore::Kind::Dictionary: {
        QJsonObject object;
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            const QJsonValue encoded = encodeValue(it.value());
            if (!encoded.isNull())
                object.insert(it.key(), encoded);
        }
        return QJsonObject{{"dict", object}};
    }
    }
    return QJsonValue();
}

std::optional<QVariant> decodeValue(const QJsonValue& json) {
    if (!json.isObject() || json.toObject().size() != 1)
        return std::nullopt;
    const QJsonObject object = json.toObject();
    const QString kind = object.begin().key();
    const QJsonValue inner = object.begin().value();
    if (kind == "bool" && inner.isBool())
        return QVariant(inner.toBool());
    if (kind == "int" && inner.isString()) {
        bool ok = false;
        const qlonglong n = inner.toString().toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(n)) : std::nullopt;
    }
    if (kind == "double") {
        if (inner.isDouble())
            return QVariant(inner.toDouble());
        const QString text = inner.toString();
        if (text == "nan")
            return QVariant(std::nan(""));
        if (text == "inf")
            return QVariant(INFINITY);
        if (text == "-inf")
            return QVariant(-INFINITY);
        return std::nullopt;
    }
    if (kind == "string" && inner.isString())
        return QVariant(inner.toString());
    if (kind == "data" && inner.isString()) {
        auto result = QByteArray::fromBase64Encoding(inner.toString().toLatin1(),
                                                     QByteArray::AbortOnBase64DecodingErrors);
        return result ? std::optional<QVariant>(QVariant(*result)) : std::nullopt;
    }
    if (kind == "array" && inner.isArray()) {
        QVariantList list;
        for (const QJsonValue& element : inner.toArray()) {
            auto decoded = decodeValue(element);
            if (!decoded)
                return std::nullopt;
            list.append(*decoded);
        }
        return QVariant(list);
    }
    if (kind == "dict" && inner.isObject()) {
        QVariantMap map;
        const QJsonObject members = inner.toObject();
        for (auto it = members.begin(); it != members.end(); ++it) {
            auto decoded = decodeValue(it.value());
            if (!decoded)
                return std::nullopt;
            map.insert(it.key(), *decoded);
        }
        return QVariant(map);
    }
    return std::nullopt;
}

} // namespace

FilePreferencesStore::FilePreferencesStore(const QString& filePath, Scheduler* scheduler)
    : filePath_(filePath) {
    setSaveDelay(saveDelaySeconds, scheduler);
    load();
}

FilePreferencesStore::~FilePreferencesStore() {
    synchronize();
}

QByteArray FilePreferencesStore::encode(const QVariantMap& values) {
    QJsonObject members;
    for (auto it = values.begin(); it != values.end(); ++it) {
        const QJsonValue encoded = encodeValue(it.value());
        if (!encoded.isNull())
            members.insert(it.key(), encoded);
    }
    const QJsonObject root{{"format", kFormatName}, {"version", kFormatVersion}, {"values", members}};
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

std::optional<QVariantMap> FilePreferencesStore::decode(const QByteArray& bytes) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    if (root.value("format").toString() != kFormatName || !root.value("values").isObject())
        return std::nullopt;
    QVariantMap values;
    const QJsonObject members = root.value("values").toObject();
    for (auto it = members.begin(); it != members.end(); ++it) {
        auto decoded = decodeValue(it.value());
        if (!decoded) {
            // One value we cannot read costs only its own key. The line keeps what it held,
            // since the next save leaves it out.
            QString held =
                QString::fromUtf8(QJsonDocument(QJsonArray{it.value()}).toJson(QJsonDocument::Compact));
            held = held.mid(1, held.size() - 2);
            if (held.size() > maxLoggedValueLength)
                held = held.left(maxLoggedValueLength) + QStringLiteral("...");
            consoleLine("settings file: skipped the value of \"" + it.key() +
                        "\", of an unknown kind or a bad type: " + held);
            continue;
        }
        values.insert(it.key(), *decoded);
    }
    return values;
}

void FilePreferencesStore::load() {
    QFile file(filePath_);
    if (!file.exists())
        return;
    std::optional<QVariantMap> values;
    if (file.open(QIODevice::ReadOnly))
        values = decode(file.readAll());
    file.close();
    if (values) {
        adoptStoredValues(*values);
        return;
    }
    // Keep the user's file for inspection and recovery; start with defaults.
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss");
    QString aside = filePath_ + ".unreadable-" + stamp;
    for (int n = 2; QFile::exists(aside); ++n)
        aside = filePath_ + ".unreadable-" + stamp + "-" + QString::number(n);
    if (QFile::rename(filePath_, aside)) {
        setAsidePath_ = aside;
        consoleLine("settings file " + filePath_ + " could not be read; moved aside to " + aside +
                    " and starting with defaults");
    } else {
        consoleLine("settings file " + filePath_ +
                    " could not be read nor moved aside; starting with "
                    "defaults and leaving it untouched");
        // Never overwrite a file we could not move: persist() refuses while it is there.
        setAsidePath_.clear();
        unreadableInPlace_ = true;
    }
}

bool FilePreferencesStore::persist(const QVariantMap& values) {
    if (unreadableInPlace_)
        return false;
    QDir().mkpath(QFileInfo(filePath_).absolutePath());
    const QByteArray bytes = encode(values);
    QSaveFile file(filePath_);
    // Unbuffered, so that a short write (a full disk) shows in the count; the previous
    // file stays until all of the new one is written.
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    if (written && file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        written = false;
    }
    if (written && file.commit())
        return true;
    consoleLine("settings file " + filePath_ + " could not be written (" + file.errorString() +
                "); the previous file is kept and the changes are tried again at the next save");
    return false;
}
