#pragma once
// A plain PNG chunk walker (lengths, types, CRCs) for tests that check what a writer put
// in a file, independently of the writer's own code.
#include <QByteArray>
#include <QList>
#include <QtEndian>
#include <zlib.h>

struct PNGChunk {
    QByteArray type;
    QByteArray data;
    bool crcValid = false;

    quint32 word(int offset) const { return qFromBigEndian<quint32>(data.constData() + offset); }
    quint16 half(int offset) const { return qFromBigEndian<quint16>(data.constData() + offset); }
};

struct PNGChunks {
    bool signatureValid = false;
    bool complete = false; // every byte belongs to a whole chunk
    QList<PNGChunk> chunks;

    QList<PNGChunk> ofType(const char* type) const {
        QList<PNGChunk> found;
        for (const PNGChunk& chunk : chunks)
            if (chunk.type == type)
                found.append(chunk);
        return found;
    }
};

inline PNGChunks readPNGChunks(const QByteArray& bytes) {
    PNGChunks result;
    result.signatureValid = bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8));
    qsizetype offset = 8;
    while (result.signatureValid && offset + 12 <= bytes.size()) {
        const quint32 length = qFromBigEndian<quint32>(bytes.constData() + offset);
        if (offset + 12 + qsizetype(length) > bytes.size())
            return result;
        PNGChunk chunk;
        chunk.type = bytes.mid(offset + 4, 4);
        chunk.data = bytes.mid(offset + 8, length);
        const quint32 stored = qFromBigEndian<quint32>(bytes.constData() + offset + 8 + length);
        const uLong computed = crc32(
            crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes.constData() + offset + 4), length + 4);
        chunk.crcValid = stored == computed;
        result.chunks.append(chunk);
        offset += 12 + length;
    }
    result.complete = result.signatureValid && offset == bytes.size();
    return result;
}
