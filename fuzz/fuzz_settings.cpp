// Random bytes as the user defaults file (a file a person may edit by hand): decoded as at
// launch, and every value decoded is written back and read again unchanged.
#include "FuzzSupport.h"
#include "platform/linux/FilePreferencesStore.h"

#include <QVariant>
#include <cmath>

namespace {

// NaN differs from itself; the store keeps it as NaN, which is all this asks.
bool same(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double && std::isnan(a.toDouble()))
        return std::isnan(b.toDouble());
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i]))
                return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.begin(); it != x.end(); ++it)
            if (!same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    return a == b;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto values = FilePreferencesStore::decode(FuzzSupport::bytes(data, size));
    if (!values)
        return 0;
    const auto again = FilePreferencesStore::decode(FilePreferencesStore::encode(*values));
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(same(QVariant(*values), QVariant(*again)));
    return 0;
}
