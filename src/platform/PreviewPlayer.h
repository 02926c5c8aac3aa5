#pragma once
// The media player behind the previews: one file, play and pause, mute, looping, and
// seeking with a completion. The platform's player is made by PreviewPlayers::create
// from the platform services; tests install a scripted one.
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class PreviewPlayer : public QObject {
    Q_OBJECT
public:
    ~PreviewPlayer() override = default;

    // Takes the file; false when it cannot be opened or holds nothing to play.
    virtual bool open(const QUrl& url) = 0;
    virtual bool hasItem() const = 0;
    // Starts or resumes; false when playback cannot start.
    virtual bool play() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // Whether the player is running now (not paused or stopped).
    virtual bool isRunning() const = 0;
    virtual void setMuted(bool muted) = 0;
    virtual bool isMuted() const = 0;
    // Repeats the item without end.
    virtual void setLooping(bool looping) = 0;
    virtual bool isLooping() const = 0;
    // Seconds; NaN while unknown.
    virtual double durationSeconds() const = 0;
    virtual double currentSeconds() const = 0;
    // Seeks exactly; the completion runs once on the main thread, with whether the seek finished.
    virtual void seek(double seconds, std::function<void(bool finished)> completion) = 0;
    // Where video frames go (a video widget or sink); none for sound only.
    virtual void setVideoOutput(QObject* output) = 0;

signals:
    // An item that does not loop played to its end.
    void reachedEnd();
    // Decoding or output failed while playing.
    void failed();
};

namespace PreviewPlayers {
std::unique_ptr<PreviewPlayer> create();
} // namespace PreviewPlayers
