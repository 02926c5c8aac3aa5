#include "capture/output/CaptureOutputSink.h"

#include "clipboard/OwnClipboard.h"
#include "platform/ClipboardTypes.h"

void CaptureOutputSink::writePNGToClipboard(const QByteArray& png) {
    OwnClipboard::writeData(OwnClipboardWrite::alreadyRecorded, png, ClipboardTypes::png);
}

void CaptureOutputSink::writeFileToClipboard(const QUrl& fileURL) {
    OwnClipboard::writeFileURLs(OwnClipboardWrite::alreadyRecorded, {fileURL});
}
