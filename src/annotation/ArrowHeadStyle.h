#pragma once
#include "annotation/AnnotationCoding.h"

// Head style of an arrow; carried with the style, compared by case.
enum class ArrowHeadStyle { standard, none };

QJsonObject encodeArrowHeadStyle(ArrowHeadStyle style);
ArrowHeadStyle decodeArrowHeadStyle(const QJsonValue& value, const AnnotationCoding::CodingPath& path = {});
