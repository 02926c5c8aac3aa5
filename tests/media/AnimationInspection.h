#pragma once
// Independent readers for the files the exporter writes: giflib's own decoder for GIF,
// and a plain chunk walker (lengths, CRCs, sequence numbers) for animated PNG.
#include "support/PngChunks.h"

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <QtEndian>
#include <gif_lib.h>
#include <zlib.h>

struct DecodedGIF {
    bool ok = false;
    int width = 0;
    int height = 0;
    bool hasGlobalPalette = false;
    int loopCount = -1; // from the NETSCAPE2.0 block; -1 when absent
    QList<int> delaysCentiseconds;
    QList<bool> localPalettes;
    QList<int> paletteSizes;       // colours in the palette each frame uses
    QList<QRect> areas;            // the rectangle each frame stores
    QList<int> transparentIndices; // -1 where a frame has none
    QList<QImage> frames;          // what is shown at each frame, painted through the palettes
};

inline DecodedGIF decodeGIF(const QString& path) {
    DecodedGIF result;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(QFile::encodeName(path).constData(), &error);
    if (!gif)
        return result;
    if (DGifSlurp(gif) != GIF_OK) {
        DGifCloseFile(gif, &error);
        return result;
    }
    result.width = gif->SWidth;
    result.height = gif->SHeight;
    result.hasGlobalPalette = gif->SColorMap != nullptr;
    QImage shown;
    for (int i = 0; i < gif->ImageCount; ++i) {
        const SavedImage& image = gif->SavedImages[i];
        for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
            const ExtensionBlock& block = image.ExtensionBlocks[b];
            if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
                QByteArray(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0") {
                const ExtensionBlock& data = image.ExtensionBlocks[b + 1];
                if (data.ByteCount >= 3 && data.Bytes[0] == 1)
                    result.loopCount = data.Bytes[1] | data.Bytes[2] << 8;
            }
        }
        GraphicsControlBlock control{};
        DGifSavedExtensionToGCB(gif, i, &control);
        result.delaysCentiseconds.append(control.DelayTime);
        const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
        result.localPalettes.append(image.ImageDesc.ColorMap != nullptr);
        result.paletteSizes.append(map ? map->ColorCount : 0);
        // Each frame is painted over what the frames before it left (their disposal is "keep"),
        // its transparent index showing what is below: the picture a viewer shows.
        const QRect area(image.ImageDesc.Left, image.ImageDesc.Top, image.ImageDesc.Width,
                         image.ImageDesc.Height);
        result.areas.append(area);
        result.transparentIndices.append(control.TransparentColor);
        if (shown.isNull()) {
            shown = QImage(gif->SWidth, gif->SHeight, QImage::Format_RGB32);
            shown.fill(Qt::black);
        }
        for (int y = 0; y < area.height(); ++y)
            for (int x = 0; x < area.width(); ++x) {
                const int index = image.RasterBits[y * area.width() + x];
                if (index == control.TransparentColor ||
                    !shown.rect().contains(area.topLeft() + QPoint(x, y)))
                    continue;
                const GifColorType color =
                    map && index < map->ColorCount ? map->Colors[index] : GifColorType{};
                shown.setPixel(area.left() + x, area.top() + y, qRgb(color.Red, color.Green, color.Blue));
            }
        const QImage frame = shown.copy();
        result.frames.append(frame);
    }
    DGifCloseFile(gif, &error);
    result.ok = true;
    return result;
}

inline PNGChunks readPNGChunks(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return readPNGChunks(file.readAll());
}

// Checks the animation chunks and returns the problem, or an empty text when all is well:
// one acTL before the first IDAT, as many fcTL as frames, sequence numbers over fcTL and fdAT
// counting 0, 1, 2, ... without gaps, IEND last, every CRC right.
inline QString apngStructureProblem(const PNGChunks& png, int expectedFrames) {
    if (!png.signatureValid || !png.complete)
        return "not a complete PNG";
    if (png.chunks.isEmpty() || png.chunks.first().type != "IHDR" || png.chunks.last().type != "IEND")
        return "IHDR first and IEND last expected";
    quint32 sequence = 0;
    int frames = 0;
    bool seenIDAT = false;
    bool seenACTL = false;
    for (const PNGChunk& chunk : png.chunks) {
        if (!chunk.crcValid)
            return "bad CRC in " + QString::fromLatin1(chunk.type);
        if (chunk.type == "acTL") {
            if (seenIDAT || seenACTL)
                return "acTL misplaced";
            seenACTL = true;
            if (int(chunk.word(0)) != expectedFrames)
                return QStringLiteral("acTL counts %1 frames").arg(chunk.word(0));
        } else if (chunk.type == "fcTL" || chunk.type == "fdAT") {
            if (chunk.word(0) != sequence)
                return QStringLiteral("sequence %1 where %2 was due").arg(chunk.word(0)).arg(sequence);
            ++sequence;
            if (chunk.type == "fcTL")
                ++frames;
            else if (frames < 2)
                return "fdAT in the first frame";
        } else if (chunk.type == "IDAT") {
            if (frames != 1)
                return "IDAT not in the first frame";
            seenIDAT = true;
        }
    }
    if (!seenACTL || !seenIDAT)
        return "acTL or IDAT missing";
    if (frames != expectedFrames)
        return QStringLiteral("%1 fcTL chunks").arg(frames);
    return {};
}

// A still PNG made of frame `index` (0-based) of an animated PNG: the file's IHDR with the frame's
// size and the frame's image data as IDAT, so that any PNG reader can check that frame's pixels.
inline QByteArray stillOfFrame(const PNGChunks& png, int index) {
    auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray out(4, '\0');
        qToBigEndian<quint32>(quint32(data.size()), out.data());
        out += type + data;
        QByteArray crc(4, '\0');
        qToBigEndian<quint32>(
            quint32(crc32(crc32(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(out.constData() + 4),
                          uInt(data.size() + 4))),
            crc.data());
        return out + crc;
    };
    QByteArray header;
    QByteArray data;
    int frame = -1;
    for (const PNGChunk& c : png.chunks) {
        if (c.type == "IHDR")
            header = c.data;
        else if (c.type == "fcTL") {
            ++frame;
            if (frame == index)
                header.replace(0, 8, c.data.mid(4, 8));
        } else if (frame == index && c.type == "IDAT")
            data += c.data;
        else if (frame == index && c.type == "fdAT")
            data += c.data.mid(4);
    }
    if (header.isEmpty() || data.isEmpty())
        return {};
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", data) +
           chunk("IEND", {});
}
