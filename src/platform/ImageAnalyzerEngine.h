#pragma once
#include "platform/ImageAnalysis.h"

#include <QImage>
#include <optional>

// The system's image analysis for live text: selectable words and machine-readable
// codes. Calls may run on any thread and block until done.
class ImageAnalyzerEngine {
public:
    virtual ~ImageAnalyzerEngine() = default;
    // Whether analysis can run on this machine.
    virtual bool isSupported() = 0;
    // None when the analysis failed.
    virtual std::optional<ImageAnalysis> analyze(const QImage& image) = 0;
    // The QR codes of the image alone, in the order the reader finds them: a pass of its
    // own that needs no text recognition, so it works where analysis is unsupported.
    virtual QList<ImageAnalysis::Code> qrCodes(const QImage& image) = 0;
};
