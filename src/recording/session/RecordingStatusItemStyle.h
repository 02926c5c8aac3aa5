#pragma once
// The tray item's look while a screen or audio-only recording is live: a red record
// symbol (an orange pause symbol while paused) in colour in place of the program's icon,
// and the elapsed time as its title. A tray icon has no text beside it here, so the title
// is carried by the tooltip, after the program's name.
#include <QIcon>
#include <QString>

namespace RecordingStatusItemStyle {

// What the tray item shows, kept by its owner between restylings.
struct Look {
    QIcon image;
    // Empty while idle, else a space and the elapsed time (" 1:05").
    QString title;
};

// The record symbol in red, or the pause symbol in orange; drawn in colour, never as a
// template the tray may recolour.
QIcon image(bool paused);
// A space and the elapsed time as minutes and seconds: " 1:05" after 65 seconds.
QString title(double elapsedSeconds);
// Not live: the idle image and no title. Live: the recording symbol; a title only when
// there is none yet (" 0:00"), so a change of state never resets the time shown.
void apply(Look& look, bool live, bool paused, const QIcon& idleImage);
// The tooltip of a look: the program's name followed by the title.
QString toolTip(const Look& look, const QString& productName);

} // namespace RecordingStatusItemStyle
