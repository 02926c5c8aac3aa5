#pragma once
#include <QStringList>
#include <QVariantMap>

// A dictionary as diagnostics print it: ["key": "text", "count": 3].
inline QString printedDictionary(const QVariantMap& values) {
    QStringList entries;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const QVariant& value = it.value();
        const bool isText = value.typeId() == QMetaType::QString;
        entries.append('"' + it.key() + QStringLiteral("\": ") +
                       (isText ? '"' + value.toString() + '"' : value.toString()));
    }
    return '[' + entries.join(QStringLiteral(", ")) + ']';
}
