#include "capture/output/CaptureOutputSink.h"

#include "pasteboard/UTI.h"
#include "shared/services/OwnPasteboard.h"

void CaptureOutputSink::writePNGToPasteboard(const QByteArray& png) {
    OwnPasteboard::writeData(OwnPasteboardWrite::alreadyRecorded, png, UTI::png);
}

void CaptureOutputSink::writeFileToPasteboard(const QUrl& fileURL) {
    OwnPasteboard::writeFileURLs(OwnPasteboardWrite::alreadyRecorded, {fileURL});
}
