#pragma once
#include "platform/AudioCapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QStringList>
#include <mutex>

// Captures a test drives: each started capture is kept as a record the test pushes buffers
// through. The microphones and scripted start failures are set by the test.
class FakeAudioCapture final : public AudioCapture {
public:
    // One started capture as the test sees it; it outlives the capture.
    class Record {
    public:
        Record(QString sourceName, Handlers handlers)
            : sourceName_(std::move(sourceName)), handlers_(std::move(handlers)) {}

        // "@DEFAULT_MONITOR@" for system audio, else the microphone's name.
        const QString& sourceName() const { return sourceName_; }
        bool isStopped() const {
            QMutexLocker lock(&mutex_);
            return stopped_;
        }
        // Hands a buffer to the owner on the calling thread, as the capture's thread would;
        // nothing once the capture has stopped.
        void push(TimedAudioBuffer buffer) {
            std::lock_guard delivery(delivery_);
            if (isStopped())
                return;
            if (handlers_.onBuffer)
                handlers_.onBuffer(std::move(buffer));
        }
        // The capture ends by itself.
        void breakDown(const AudioCaptureFailure& reason) {
            std::lock_guard delivery(delivery_);
            {
                QMutexLocker lock(&mutex_);
                if (stopped_)
                    return;
                stopped_ = true;
            }
            if (handlers_.onStopped)
                handlers_.onStopped(reason);
        }

    private:
        friend class FakeAudioCapture;
        void stop() {
            std::lock_guard delivery(delivery_);
            QMutexLocker lock(&mutex_);
            stopped_ = true;
        }

        const QString sourceName_;
        const Handlers handlers_;
        // Held while a handler runs, so that no handler runs once stop() has returned.
        std::mutex delivery_;
        mutable QMutex mutex_;
        bool stopped_ = false;
    };

    static inline const QString systemAudioSource = QStringLiteral("@DEFAULT_MONITOR@");

    // The microphones listed, and the one the server names as default (none: no source, or
    // a monitor).
    void setMicrophones(QStringList listed, std::optional<QString> defaultMicrophone) {
        QMutexLocker lock(&mutex_);
        listed_ = std::move(listed);
        default_ = std::move(defaultMicrophone);
    }
    // What missingMicrophone() tells.
    void setMissingMicrophone(AudioCaptureFailure reason) {
        QMutexLocker lock(&mutex_);
        missing_ = std::move(reason);
    }
    // The next system-audio start fails with that reason.
    void failNextSystemAudio(AudioCaptureFailure reason) {
        QMutexLocker lock(&mutex_);
        systemAudioFailure_ = std::move(reason);
    }
    // The next microphone start fails with that reason, though the microphone is there.
    void failNextMicrophone(AudioCaptureFailure reason) {
        QMutexLocker lock(&mutex_);
        microphoneFailure_ = std::move(reason);
    }
    QList<std::shared_ptr<Record>> started() const {
        QMutexLocker lock(&mutex_);
        return started_;
    }
    std::shared_ptr<Record> lastSystemAudio() const { return last(true); }
    std::shared_ptr<Record> lastMicrophone() const { return last(false); }

    std::optional<QString> microphone(const std::optional<QString>& deviceID) const override {
        QMutexLocker lock(&mutex_);
        if (deviceID && listed_.contains(*deviceID))
            return deviceID;
        return default_;
    }
    AudioCaptureFailure missingMicrophone() const override {
        QMutexLocker lock(&mutex_);
        return missing_;
    }
    Opening startSystemAudio(Handlers handlers) override {
        QMutexLocker lock(&mutex_);
        Opening opening;
        if (systemAudioFailure_) {
            opening.failure = std::exchange(systemAudioFailure_, std::nullopt);
            return opening;
        }
        return started(systemAudioSource, std::move(handlers));
    }
    Opening startMicrophone(const std::optional<QString>& deviceID, Handlers handlers) override {
        const auto source = microphone(deviceID);
        QMutexLocker lock(&mutex_);
        if (microphoneFailure_) {
            Opening failed;
            failed.failure = std::exchange(microphoneFailure_, std::nullopt);
            return failed;
        }
        if (!source) {
            Opening none;
            none.failure = missing_;
            return none;
        }
        return started(*source, std::move(handlers));
    }

private:
    class Stream final : public AudioCaptureStream {
    public:
        explicit Stream(std::shared_ptr<Record> record) : record_(std::move(record)) {}
        ~Stream() override { stop(); }
        void stop() override { record_->stop(); }
        QString sourceName() const override { return record_->sourceName(); }

    private:
        std::shared_ptr<Record> record_;
    };

    // Under the lock.
    Opening started(const QString& source, Handlers handlers) {
        auto record = std::make_shared<Record>(source, std::move(handlers));
        started_.append(record);
        Opening opening;
        opening.stream = std::make_unique<Stream>(record);
        return opening;
    }
    std::shared_ptr<Record> last(bool systemAudio) const {
        QMutexLocker lock(&mutex_);
        for (auto it = started_.crbegin(); it != started_.crend(); ++it)
            if (((*it)->sourceName() == systemAudioSource) == systemAudio)
                return *it;
        return nullptr;
    }

    mutable QMutex mutex_;
    QStringList listed_{QStringLiteral("fake_microphone")};
    std::optional<QString> default_ = QStringLiteral("fake_microphone");
    std::optional<AudioCaptureFailure> systemAudioFailure_;
    std::optional<AudioCaptureFailure> microphoneFailure_;
    AudioCaptureFailure missing_{AudioCaptureFailure::Case::noInputDevice, {}, {}};
    QList<std::shared_ptr<Record>> started_;
};
