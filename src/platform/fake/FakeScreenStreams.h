#pragma once
#include "platform/ScreenStream.h"

#include <QMutex>
#include <QMutexLocker>
#include <mutex>

// Streams a test drives: each started stream is kept as a record that the test pushes
// frames through and reads the owner's calls from. The next start can be made to fail.
class FakeScreenStreams final : public ScreenStreams {
public:
    // One started stream as the test sees it; it outlives the stream.
    class Record {
    public:
        Record(ScreenStreamConfiguration configuration, ScreenStream::Handlers handlers)
            : configuration_(std::move(configuration)), handlers_(std::move(handlers)) {}

        const ScreenStreamConfiguration& configuration() const { return configuration_; }
        // Every rectangle the owner moved the stream to, in order.
        QList<QRectF> sourceRects() const {
            QMutexLocker lock(&mutex_);
            return sourceRects_;
        }
        QList<quint32> hiddenWindows() const {
            QMutexLocker lock(&mutex_);
            return hidden_;
        }
        QList<quint32> admittedWindows() const {
            QMutexLocker lock(&mutex_);
            return admitted_;
        }
        bool isStopped() const {
            QMutexLocker lock(&mutex_);
            return stopped_;
        }
        ScreenStream::Statistics statistics() const {
            QMutexLocker lock(&mutex_);
            return statistics_;
        }

        // Hands a frame to the owner on the calling thread, as the stream's thread would;
        // nothing once the stream has stopped.
        void push(const ScreenFrame& frame) {
            std::lock_guard delivery(delivery_);
            {
                QMutexLocker lock(&mutex_);
                if (stopped_)
                    return;
                ++statistics_.ticks;
                if (frame.complete)
                    ++statistics_.delivered;
            }
            if (handlers_.onFrame)
                handlers_.onFrame(frame);
        }
        // A tick that found every frame of the pool held.
        void skipTick() {
            QMutexLocker lock(&mutex_);
            ++statistics_.ticks;
            ++statistics_.skippedWithoutFreeFrame;
        }
        // The stream ends by itself.
        void breakDown(const QString& reason) {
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
        friend class FakeScreenStreams;
        void moveTo(const QRectF& rect) {
            QMutexLocker lock(&mutex_);
            sourceRects_.append(rect);
        }
        void hide(QList<quint32> windows) {
            QMutexLocker lock(&mutex_);
            hidden_ = std::move(windows);
        }
        void admit(QList<quint32> windows) {
            QMutexLocker lock(&mutex_);
            admitted_ = std::move(windows);
        }
        void stop() {
            std::lock_guard delivery(delivery_);
            QMutexLocker lock(&mutex_);
            stopped_ = true;
        }

        const ScreenStreamConfiguration configuration_;
        const ScreenStream::Handlers handlers_;
        // Held while a handler runs, so that no handler runs once stop() has returned.
        std::mutex delivery_;
        mutable QMutex mutex_;
        QList<QRectF> sourceRects_;
        QList<quint32> hidden_;
        QList<quint32> admitted_;
        ScreenStream::Statistics statistics_;
        bool stopped_ = false;
    };

    // Why streams cannot work; empty when they can.
    QString reason;

    // The next start fails so, with that detail.
    void failNextStart(ScreenStreamFailure failure, QString detail = {}) {
        QMutexLocker lock(&mutex_);
        failure_ = failure;
        detail_ = std::move(detail);
    }
    QList<std::shared_ptr<Record>> started() const {
        QMutexLocker lock(&mutex_);
        return started_;
    }
    std::shared_ptr<Record> last() const {
        QMutexLocker lock(&mutex_);
        return started_.isEmpty() ? nullptr : started_.last();
    }

    QString unavailableReason() const override { return reason; }
    Opening start(const ScreenStreamConfiguration& configuration, ScreenStream::Handlers handlers) override {
        QMutexLocker lock(&mutex_);
        Opening opening;
        if (!reason.isEmpty()) {
            opening.failure = ScreenStreamFailure::unavailable;
            opening.detail = reason;
            return opening;
        }
        if (failure_) {
            opening.failure = std::exchange(failure_, std::nullopt);
            opening.detail = std::exchange(detail_, QString());
            return opening;
        }
        auto record = std::make_shared<Record>(configuration, std::move(handlers));
        started_.append(record);
        opening.stream = std::make_unique<Stream>(record);
        return opening;
    }

private:
    class Stream final : public ScreenStream {
    public:
        explicit Stream(std::shared_ptr<Record> record) : record_(std::move(record)) {}
        ~Stream() override { stop(); }
        void updateSourceRect(const QRectF& sourceRect) override { record_->moveTo(sourceRect); }
        void setHiddenWindows(QList<quint32> windowIDs) override { record_->hide(std::move(windowIDs)); }
        void setAdmittedWindows(QList<quint32> windowIDs) override { record_->admit(std::move(windowIDs)); }
        void stop() override { record_->stop(); }
        Statistics statistics() const override { return record_->statistics(); }

    private:
        std::shared_ptr<Record> record_;
    };

    mutable QMutex mutex_;
    std::optional<ScreenStreamFailure> failure_;
    QString detail_;
    QList<std::shared_ptr<Record>> started_;
};
