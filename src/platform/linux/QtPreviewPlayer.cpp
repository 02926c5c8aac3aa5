#include "platform/linux/QtPreviewPlayer.h"

#include "platform/AudioTrackReader.h"

#include <QAudioOutput>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QTimer>
#include <cmath>

namespace {
// Qt reports no completion of a seek; the next position report (or this much time) stands for it.
constexpr int seekTimeoutMs = 400;
} // namespace

QtPreviewPlayer::QtPreviewPlayer()
    : player_(new QMediaPlayer(this)), audio_(new QAudioOutput(this)), seekTimeout_(new QTimer(this)) {
    player_->setAudioOutput(audio_);
    seekTimeout_->setSingleShot(true);
    seekTimeout_->setInterval(seekTimeoutMs);
    connect(seekTimeout_, &QTimer::timeout, this, [this] { finishSeek(true); });
    connect(player_, &QMediaPlayer::positionChanged, this, [this] {
        if (seekCompletion_)
            finishSeek(true);
    });
    connect(player_, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia && !looping_)
            emit reachedEnd();
        if (status == QMediaPlayer::InvalidMedia)
            emit failed();
    });
    connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error) {
        if (error != QMediaPlayer::NoError)
            emit failed();
    });
}

QtPreviewPlayer::~QtPreviewPlayer() {
    // A pending completion is dropped with the player; its owner is going too.
    seekCompletion_ = nullptr;
    player_->stop();
}

bool QtPreviewPlayer::open(const QUrl& url) {
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        if (!QFileInfo(path).isReadable())
            return false;
        const auto streams = AudioTrackReaders::probe(path);
        if (!streams || (!streams->hasAudio && !streams->hasVideo))
            return false;
    }
    player_->setSource(url);
    hasItem_ = true;
    return player_->error() == QMediaPlayer::NoError;
}

bool QtPreviewPlayer::play() {
    if (!hasItem_)
        return false;
    player_->play();
    return player_->error() == QMediaPlayer::NoError;
}

void QtPreviewPlayer::pause() {
    player_->pause();
}

void QtPreviewPlayer::stop() {
    player_->stop();
}

bool QtPreviewPlayer::isRunning() const {
    return player_->playbackState() == QMediaPlayer::PlayingState;
}

void QtPreviewPlayer::setMuted(bool muted) {
    audio_->setMuted(muted);
}

bool QtPreviewPlayer::isMuted() const {
    return audio_->isMuted();
}

void QtPreviewPlayer::setLooping(bool looping) {
    looping_ = looping;
    player_->setLoops(looping ? QMediaPlayer::Infinite : QMediaPlayer::Once);
}

double QtPreviewPlayer::durationSeconds() const {
    const qint64 ms = player_->duration();
    return ms > 0 ? static_cast<double>(ms) / 1000.0 : std::nan("");
}

double QtPreviewPlayer::currentSeconds() const {
    return hasItem_ ? static_cast<double>(player_->position()) / 1000.0 : std::nan("");
}

void QtPreviewPlayer::seek(double seconds, std::function<void(bool finished)> completion) {
    // A seek still waiting for its report is overtaken: it did not finish.
    if (seekCompletion_)
        finishSeek(false);
    seekCompletion_ = std::move(completion);
    seekTimeout_->start();
    player_->setPosition(static_cast<qint64>(std::llround(std::max(0.0, seconds) * 1000.0)));
}

void QtPreviewPlayer::finishSeek(bool finished) {
    seekTimeout_->stop();
    auto completion = std::move(seekCompletion_);
    seekCompletion_ = nullptr;
    if (completion)
        QTimer::singleShot(0, this, [completion = std::move(completion), finished] { completion(finished); });
}

void QtPreviewPlayer::setVideoOutput(QObject* output) {
    player_->setVideoOutput(output);
}
