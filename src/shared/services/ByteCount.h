#pragma once
#include <QString>

// Byte counts as users read file sizes: units of 1000 bytes, a zero written as a
// number with its unit, adaptive digits (none below a megabyte, one for megabytes,
// two above).
namespace ByteCount {
QString format(qint64 byteCount);
} // namespace ByteCount

inline QString formattedByteCount(qint64 byteCount) {
    return ByteCount::format(byteCount);
}
