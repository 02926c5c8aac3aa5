#pragma once
// One clipboard type with its bytes.
#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <optional>

struct Representation {
    QString uti;
    QByteArray data;

    qsizetype byteSize() const { return data.size(); }

    // Keys "uti" and "data" (base64), both required.
    QJsonObject toJson() const;
    static std::optional<Representation> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const Representation&) const = default;
};

inline size_t qHash(const Representation& representation, size_t seed = 0) noexcept {
    return qHashMulti(seed, representation.uti, representation.data);
}

using Representations = QList<Representation>;

// The first representation of the given type, or null.
const Representation* firstOfType(const Representations& representations, const QString& uti);
