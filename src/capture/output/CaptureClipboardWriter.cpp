#include "capture/output/CaptureClipboardWriter.h"

#include "clipboard/OwnClipboard.h"
#include "platform/ClipboardTypes.h"

bool CaptureClipboardWriter::writePNG(const QByteArray& png) {
    return OwnClipboard::writeData(OwnClipboardWrite::alreadyRecorded, png, ClipboardTypes::png);
}

bool CaptureClipboardWriter::writeFile(const QUrl& fileURL) {
    return OwnClipboard::writeFileURLs(OwnClipboardWrite::alreadyRecorded, {fileURL});
}
