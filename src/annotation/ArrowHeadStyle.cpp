#include "annotation/ArrowHeadStyle.h"

QJsonObject encodeArrowHeadStyle(ArrowHeadStyle style) {
    return QJsonObject{{style == ArrowHeadStyle::standard ? "standard" : "none", QJsonObject{}}};
}

ArrowHeadStyle decodeArrowHeadStyle(const QJsonValue& value, const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    const QJsonObject o = object(value, path);
    const QString key = caseKey(o, {"standard", "none"}, path);
    object(o.value(key), path + QStringList{key}); // the payload must be an object; its contents are not read
    return key == u"standard" ? ArrowHeadStyle::standard : ArrowHeadStyle::none;
}
