#pragma once
// Saves what an image sticker shows where the user chooses: the picture as PNG through
// the annotation file saver's panel, or a movie sticker's file as a copy.
#include "editor/session/AnnotationFileSaver.h"
#include "stickers/model/StickerImageBytes.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class SaveFileDialog;
struct StickerImagePayload;

namespace StickerContentSaver {
// The payload's own data when it is PNG, else the PNG of its picture (its bytes as they
// are when it has no picture); PNGs of pixels are made when first asked for.
StickerImageBytes pngBytes(const StickerImagePayload& payload);
// A PNG still to be made is made on a worker while the panel is up, and waited for only
// once the user has chosen where.
AnnotationFileSaver::Outcome savePNG(const StickerImagePayload& payload, SaveFileDialog& dialog,
                                     const QDateTime& now);
// The panel proposes the file's own name and offers its type only. The copy replaces a
// file the user chose to overwrite only once it is complete: a failed copy leaves that file
// whole and says so in a toast. The source itself as destination writes nothing, says so in
// a toast and counts as cancelled.
AnnotationFileSaver::Outcome saveVideo(const QString& path, SaveFileDialog& dialog);
} // namespace StickerContentSaver
