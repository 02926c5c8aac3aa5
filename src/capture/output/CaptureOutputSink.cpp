#include "capture/output/CaptureOutputSink.h"

#include "clipboard/OwnClipboard.h"
#include "platform/ClipboardTypes.h"

bool CaptureOutputSink::writePNGToClipboard(const QByteArray& png) {
    return OwnClipboard::writeData(OwnClipboardWrite::alreadyRecorded, png, ClipboardTypes::png);
}

bool CaptureOutputSink::writeFileToClipboard(const QUrl& fileURL) {
    return OwnClipboard::writeFileURLs(OwnClipboardWrite::alreadyRecorded, {fileURL});
}
