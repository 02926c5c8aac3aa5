#pragma once
// A small glass notice near the bottom of the pointer's display that shows a fixed text and
// a percentage, such as the progress of an export. It ignores the pointer, never takes the
// keyboard, keeps one width for the whole run and fades out when closed.
#include <QPointer>
#include <QRectF>
#include <QString>

class CaptureChromeRegistry;
class QWidget;
class Screens;

class RecordingProgressNotice {
public:
    static constexpr double bottomDistance = 120;
    static constexpr double fadeSeconds = 0.2;
    static constexpr double fontSize = 13;

    // `screens` outlives the notice.
    RecordingProgressNotice(const QString& text, Screens& screens, CaptureChromeRegistry& chrome);
    ~RecordingProgressNotice();
    RecordingProgressNotice(const RecordingProgressNotice&) = delete;
    RecordingProgressNotice& operator=(const RecordingProgressNotice&) = delete;

    // Builds and shows the notice at 0 %.
    void show();
    // 1.0 is complete; outside 0...1 shows 0 % or 100 %, a fraction that is not a number 0 %.
    void update(double fraction);
    // Fades the notice out; nothing when none shows.
    void close();

    // The text for a fraction: the base text, a space, the percent and "%".
    QString textFor(double fraction) const;
    static int percent(double fraction);

    QWidget* panel() const;
    QString text() const { return shown_; }
    // The notice's frame on the screen while shown.
    QRectF frame() const { return frame_; }

private:
    QString baseText_;
    QString shown_;
    Screens& screens_;
    CaptureChromeRegistry& chrome_;
    QPointer<QWidget> panel_;
    QRectF frame_;
};
