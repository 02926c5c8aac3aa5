#pragma once
// Reading and writing the keyed encoded form of annotation values: points and sizes
// are pairs of numbers, rectangles pairs of such pairs, an enumeration is an object
// with exactly one case key. Every reader throws DecodingError.
#include "annotation/DecodingError.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <optional>

namespace AnnotationCoding {

using CodingPath = QStringList;

inline constexpr const char* invalidCaseKeyCount = "Invalid number of keys found, expected one.";

QJsonObject object(const QJsonValue& value, const CodingPath& path);
QJsonArray array(const QJsonValue& value, const CodingPath& path);
double number(const QJsonValue& value, const CodingPath& path);
bool boolean(const QJsonValue& value, const CodingPath& path);
QString string(const QJsonValue& value, const CodingPath& path);
QPointF point(const QJsonValue& value, const CodingPath& path);
QSizeF size(const QJsonValue& value, const CodingPath& path);
QRectF rect(const QJsonValue& value, const CodingPath& path);
QList<QPointF> points(const QJsonValue& value, const CodingPath& path);
QByteArray data(const QJsonValue& value, const CodingPath& path);
// Accepts the canonical 36-character form in either case.
QUuid uuid(const QJsonValue& value, const CodingPath& path);

// The value under a key that must be there and must not be null.
QJsonValue required(const QJsonObject& object, const QString& key, const CodingPath& path);
// The value under an optional key; a missing key and null both read as absent.
std::optional<QJsonValue> present(const QJsonObject& object, const QString& key);

// The one key of `object` that names a case; keys naming no case are ignored. Any
// other number of case keys fails with "Invalid number of keys found, expected one.".
QString caseKey(const QJsonObject& object, const QStringList& caseNames, const CodingPath& path);

QJsonArray encode(const QPointF& point);
QJsonArray encode(const QSizeF& size);
QJsonArray encode(const QRectF& rect); // as stored, not standardized
QJsonArray encode(const QList<QPointF>& points);
QString encode(const QUuid& id); // upper-case canonical text

} // namespace AnnotationCoding
