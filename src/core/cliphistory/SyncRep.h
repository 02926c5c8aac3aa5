#pragma once
// One clipboard representation carried in a synced clip record.
#include <QByteArray>
#include <QHashFunctions>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

struct SyncRep {
    QString uti;
    QByteArray data;
    bool isCanonical = false;

    // {"uti": text, "data": Base64 text, "isCanonical": boolean}
    QJsonObject toJson() const;
    // All three keys are required; other keys are ignored.
    static std::optional<SyncRep> fromJson(const QJsonValue& value, QString* error = nullptr);

    bool operator==(const SyncRep&) const = default;
};

inline size_t qHash(const SyncRep& rep, size_t seed = 0) noexcept {
    return qHashMulti(seed, rep.uti, rep.data, rep.isCanonical);
}
