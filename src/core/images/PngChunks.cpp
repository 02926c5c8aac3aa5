#include "core/images/PngChunks.h"

#include <QIODevice>
#include <QImageReader>
#include <QtEndian>
#include <cstring>

bool PngChunks::claimMoreThanHeld(QIODevice& device) {
    if (device.isSequential() || !device.isReadable())
        return false;
    const qint64 start = device.pos();
    const qint64 end = device.size();
    bool overrun = false;
    // Past the signature; each chunk is its length, type, data and checksum.
    for (qint64 at = start + 8; at + 8 <= end;) {
        char header[8];
        if (!device.seek(at) || device.read(header, 8) != 8)
            break;
        // The end chunk holds nothing whatever it claims; decoders stop at it.
        if (std::memcmp(header + 4, "IEND", 4) == 0)
            break;
        const qint64 length = qFromBigEndian<quint32>(header);
        if (length > end - at - 12) {
            overrun = true;
            break;
        }
        at += 12 + length;
    }
    device.seek(start);
    return overrun;
}

bool PngChunks::claimMoreThanHeld(QImageReader& reader) {
    return reader.format() == "png" && reader.device() && claimMoreThanHeld(*reader.device());
}
