#include "recording/session/RecordingStatusItemStyle.h"

#include "recording/onscreen/RecordingChromeWindow.h"
#include "shared/recording/RecordingDestination.h"
#include "shared/ui/SymbolIcons.h"

QIcon RecordingStatusItemStyle::image(bool paused) {
    const QString symbol =
        paused ? QStringLiteral("pause.circle.fill") : QStringLiteral("record.circle.fill");
    const QColor color =
        paused ? RecordingChromeWindow::pausedColor() : RecordingChromeWindow::recordingColor();
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48})
        icon.addPixmap(SymbolIcons::pixmap(symbol, side, color));
    return icon;
}

QString RecordingStatusItemStyle::title(double elapsedSeconds) {
    return u' ' + RecordingDestination::durationString(elapsedSeconds);
}

void RecordingStatusItemStyle::apply(Look& look, bool live, bool paused, const QIcon& idleImage) {
    if (!live) {
        look.title.clear();
        look.image = idleImage;
        return;
    }
    look.image = image(paused);
    if (look.title.isEmpty())
        look.title = title(0);
}

QString RecordingStatusItemStyle::toolTip(const Look& look, const QString& productName) {
    return productName + look.title;
}
