#pragma once
// Saves what an image sticker shows where the user chooses: the picture as PNG through
// the annotation file saver's panel, or a movie sticker's file as a copy.
#include "editor/session/AnnotationFileSaver.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

class SaveFileDialog;
struct StickerImagePayload;

namespace StickerContentSaver {
// The payload's own bytes when they are PNG, else the picture encoded as PNG (its bytes
// as they are when it cannot be).
QByteArray pngData(const StickerImagePayload& payload);
AnnotationFileSaver::Outcome savePNG(const StickerImagePayload& payload, SaveFileDialog& dialog,
                                     const QDateTime& now);
// The panel proposes the file's own name and offers its type only. The copy replaces a
// file the user chose to overwrite only once it is complete: a failed copy leaves that file
// whole and says so in a toast. The source itself as destination writes nothing, says so in
// a toast and counts as cancelled.
AnnotationFileSaver::Outcome saveVideo(const QString& path, SaveFileDialog& dialog);
} // namespace StickerContentSaver
