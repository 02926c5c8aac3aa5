#pragma once
#include "platform/PreviewPlayer.h"

#include <QPointer>

class QAudioOutput;
class QMediaPlayer;
class QTimer;

// Qt Multimedia's player with an audio output. Files are checked with the decoder
// first, so that a file with nothing to play is refused at once.
class QtPreviewPlayer final : public PreviewPlayer {
    Q_OBJECT
public:
    QtPreviewPlayer();
    ~QtPreviewPlayer() override;

    bool open(const QUrl& url) override;
    bool hasItem() const override { return hasItem_; }
    bool play() override;
    void pause() override;
    void stop() override;
    bool isRunning() const override;
    void setMuted(bool muted) override;
    bool isMuted() const override;
    void setLooping(bool looping) override;
    bool isLooping() const override { return looping_; }
    double durationSeconds() const override;
    double currentSeconds() const override;
    void seek(double seconds, std::function<void(bool finished)> completion) override;
    void setVideoOutput(QObject* output) override;

private:
    void finishSeek(bool finished);

    QMediaPlayer* player_;
    QAudioOutput* audio_;
    QTimer* seekTimeout_;
    std::function<void(bool)> seekCompletion_;
    bool hasItem_ = false;
    bool looping_ = false;
};
