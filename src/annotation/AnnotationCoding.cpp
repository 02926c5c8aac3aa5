#include "annotation/AnnotationCoding.h"

namespace AnnotationCoding {
namespace {

QString typeName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void mismatch(const QJsonValue& value, const CodingPath& path, const char* expected) {
    if (value.isNull() || value.isUndefined())
        throw DecodingError(
            DecodingError::Kind::valueNotFound, path,
            QStringLiteral("Expected %1 value but found null instead.").arg(QLatin1String(expected)));
    throw DecodingError(DecodingError::Kind::typeMismatch, path,
                        QStringLiteral("Expected to decode %1 but found %2 instead.")
                            .arg(QLatin1String(expected), typeName(value)));
}

CodingPath appended(const CodingPath& path, const QString& key) {
    CodingPath p = path;
    p.append(key);
    return p;
}

QList<double> numberPair(const QJsonValue& value, const CodingPath& path) {
    const QJsonArray a = array(value, path);
    if (a.size() != 2)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Expected a pair of numbers but found %1 values.").arg(a.size()));
    return {number(a[0], appended(path, QStringLiteral("Index 0"))),
            number(a[1], appended(path, QStringLiteral("Index 1")))};
}

bool isCanonicalUuidText(const QString& text) {
    if (text.size() != 36)
        return false;
    for (int i = 0; i < 36; ++i) {
        const QChar c = text[i];
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (c != u'-')
                return false;
        } else if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) {
            return false;
        }
    }
    return true;
}

} // namespace

QJsonObject object(const QJsonValue& value, const CodingPath& path) {
    if (!value.isObject())
        mismatch(value, path, "a keyed object");
    return value.toObject();
}

QJsonArray array(const QJsonValue& value, const CodingPath& path) {
    if (!value.isArray())
        mismatch(value, path, "an array");
    return value.toArray();
}

double number(const QJsonValue& value, const CodingPath& path) {
    if (!value.isDouble())
        mismatch(value, path, "a number");
    return value.toDouble();
}

bool boolean(const QJsonValue& value, const CodingPath& path) {
    if (!value.isBool())
        mismatch(value, path, "a boolean");
    return value.toBool();
}

QString string(const QJsonValue& value, const CodingPath& path) {
    if (!value.isString())
        mismatch(value, path, "a string");
    return value.toString();
}

QPointF point(const QJsonValue& value, const CodingPath& path) {
    const QList<double> xy = numberPair(value, path);
    return {xy[0], xy[1]};
}

QSizeF size(const QJsonValue& value, const CodingPath& path) {
    const QList<double> wh = numberPair(value, path);
    return {wh[0], wh[1]};
}

QRectF rect(const QJsonValue& value, const CodingPath& path) {
    const QJsonArray a = array(value, path);
    if (a.size() != 2)
        throw DecodingError(
            DecodingError::Kind::dataCorrupted, path,
            QStringLiteral("Expected an origin and a size but found %1 values.").arg(a.size()));
    const QPointF origin = point(a[0], appended(path, QStringLiteral("Index 0")));
    const QSizeF extent = size(a[1], appended(path, QStringLiteral("Index 1")));
    return QRectF(origin, extent);
}

QList<QPointF> points(const QJsonValue& value, const CodingPath& path) {
    const QJsonArray a = array(value, path);
    QList<QPointF> result;
    result.reserve(a.size());
    for (qsizetype i = 0; i < a.size(); ++i)
        result.append(point(a[i], appended(path, QStringLiteral("Index %1").arg(i))));
    return result;
}

QByteArray data(const QJsonValue& value, const CodingPath& path) {
    const QString text = string(value, path);
    const auto decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Encountered Data is not valid Base64."));
    return *decoded;
}

QUuid uuid(const QJsonValue& value, const CodingPath& path) {
    const QString text = string(value, path);
    if (!isCanonicalUuidText(text))
        throw DecodingError(DecodingError::Kind::dataCorrupted, path,
                            QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    return QUuid::fromString(text);
}

QJsonValue required(const QJsonObject& object, const QString& key, const CodingPath& path) {
    const auto it = object.constFind(key);
    if (it == object.constEnd())
        throw DecodingError(DecodingError::Kind::keyNotFound, path,
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    if (it->isNull())
        throw DecodingError(
            DecodingError::Kind::valueNotFound, appended(path, key),
            QStringLiteral("Expected a value for key \"%1\" but found null instead.").arg(key));
    return *it;
}

std::optional<QJsonValue> present(const QJsonObject& object, const QString& key) {
    const auto it = object.constFind(key);
    if (it == object.constEnd() || it->isNull())
        return std::nullopt;
    return *it;
}

QString caseKey(const QJsonObject& object, const QStringList& caseNames, const CodingPath& path) {
    QString found;
    int count = 0;
    for (const QString& key : object.keys())
        if (caseNames.contains(key)) {
            found = key;
            ++count;
        }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::typeMismatch, path,
                            QString::fromLatin1(invalidCaseKeyCount));
    return found;
}

QJsonArray encode(const QPointF& point) {
    return QJsonArray{point.x(), point.y()};
}

QJsonArray encode(const QSizeF& size) {
    return QJsonArray{size.width(), size.height()};
}

QJsonArray encode(const QRectF& rect) {
    return QJsonArray{encode(rect.topLeft()), encode(rect.size())};
}

QJsonArray encode(const QList<QPointF>& points) {
    QJsonArray a;
    for (const QPointF& p : points)
        a.append(encode(p));
    return a;
}

QString encode(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace AnnotationCoding
