#include "annotation/AnnotationImage.h"

QJsonObject AnnotationImage::toJson() const {
    return QJsonObject{{"id", AnnotationCoding::encode(id)},
                       {"data", QString::fromLatin1(data.toBase64())},
                       {"pixelWidth", pixelWidth},
                       {"pixelHeight", pixelHeight}};
}

AnnotationImage AnnotationImage::fromJson(const QJsonValue& value, const AnnotationCoding::CodingPath& path) {
    using namespace AnnotationCoding;
    const QJsonObject o = object(value, path);
    auto at = [&](const char* key) { return path + QStringList{QString::fromLatin1(key)}; };
    auto req = [&](const char* key) { return required(o, QString::fromLatin1(key), path); };
    AnnotationImage image;
    image.id = uuid(req("id"), at("id"));
    image.data = AnnotationCoding::data(req("data"), at("data"));
    image.pixelWidth = number(req("pixelWidth"), at("pixelWidth"));
    image.pixelHeight = number(req("pixelHeight"), at("pixelHeight"));
    return image;
}

size_t qHash(const AnnotationImage& image, size_t seed) {
    return qHash(image.id, seed);
}
