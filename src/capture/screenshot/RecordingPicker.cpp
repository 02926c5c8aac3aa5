#include "capture/screenshot/RecordingPicker.h"

#include "capture/screen/ScreenshotDiagnostics.h"

void RecordingPicker::startFromPicker(const QRectF& screenRect, std::optional<quint32> windowID,
                                      RecordingFormat format, bool pinAfterGIF) {
    ScreenshotDiagnostics::log(QStringLiteral("recording pick dropped (no recorder): %1,%2 %3x%4 window=%5 "
                                              "format=%6 pinAfterGIF=%7")
                                   .arg(screenRect.x())
                                   .arg(screenRect.y())
                                   .arg(screenRect.width())
                                   .arg(screenRect.height())
                                   .arg(windowID ? QString::number(*windowID) : QStringLiteral("none"))
                                   .arg(toRawValue(format))
                                   .arg(pinAfterGIF ? QStringLiteral("true") : QStringLiteral("false")));
}
