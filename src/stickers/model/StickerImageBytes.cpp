#include "stickers/model/StickerImageBytes.h"

#include "platform/PngWriter.h"

#include <QCoreApplication>
#include <QList>
#include <QMutex>
#include <QThreadPool>
#include <QWaitCondition>
#include <utility>

struct StickerImageBytes::Encoding {
    using Listener = std::function<void(const QByteArray&)>;
    enum class Stage { notAsked, queued, encoding, made };

    QImage image;
    Encoder encode;
    QMutex mutex;
    QWaitCondition madeCondition;
    Stage stage = Stage::notAsked;
    QByteArray png;
    QList<Listener> listeners;

    // Makes the PNG on this thread, whose caller took the job (stage `encoding`), posts the
    // bytes to those listening and wakes those waiting: a waiter that wakes finds the
    // listeners' turn queued already.
    void run() {
        const QByteArray made = encode ? encode(image) : PngWriter::encode(image);
        const QMutexLocker lock(&mutex);
        png = made;
        stage = Stage::made;
        const QList<Listener> waiting = std::exchange(listeners, {});
        if (QCoreApplication* app = QCoreApplication::instance(); app && !waiting.isEmpty())
            QMetaObject::invokeMethod(
                app,
                [waiting, made] {
                    for (const Listener& listener : waiting)
                        listener(made);
                },
                Qt::QueuedConnection);
        madeCondition.wakeAll();
    }
};

StickerImageBytes StickerImageBytes::pngOf(const QImage& image, Encoder encode) {
    StickerImageBytes bytes;
    bytes.encoding_ = std::make_shared<Encoding>();
    bytes.encoding_->image = image;
    bytes.encoding_->encode = std::move(encode);
    return bytes;
}

bool StickerImageBytes::isRequested() const {
    if (!encoding_)
        return true;
    const QMutexLocker lock(&encoding_->mutex);
    return encoding_->stage != Encoding::Stage::notAsked;
}

std::optional<QByteArray> StickerImageBytes::readyBytes() const {
    if (!encoding_)
        return given_;
    const QMutexLocker lock(&encoding_->mutex);
    if (encoding_->stage != Encoding::Stage::made)
        return std::nullopt;
    return encoding_->png;
}

void StickerImageBytes::request(std::function<void(const QByteArray&)> done) const {
    if (!encoding_) {
        if (done)
            done(given_);
        return;
    }
    QByteArray made;
    {
        const QMutexLocker lock(&encoding_->mutex);
        switch (encoding_->stage) {
        case Encoding::Stage::made:
            made = encoding_->png;
            break;
        case Encoding::Stage::notAsked: {
            encoding_->stage = Encoding::Stage::queued;
            // The job holds the encoding, not this value: it runs even when every payload
            // is gone, and the bytes go to whoever still listens.
            QThreadPool::globalInstance()->start([encoding = encoding_] {
                {
                    const QMutexLocker started(&encoding->mutex);
                    // A waiter took the job while it was queued.
                    if (encoding->stage != Encoding::Stage::queued)
                        return;
                    encoding->stage = Encoding::Stage::encoding;
                }
                encoding->run();
            });
            [[fallthrough]];
        }
        case Encoding::Stage::queued:
        case Encoding::Stage::encoding:
            if (done)
                encoding_->listeners.append(std::move(done));
            return;
        }
    }
    if (done)
        done(made);
}

QByteArray StickerImageBytes::waitForBytes() const {
    if (!encoding_)
        return given_;
    {
        QMutexLocker lock(&encoding_->mutex);
        if (encoding_->stage == Encoding::Stage::encoding) {
            while (encoding_->stage != Encoding::Stage::made)
                encoding_->madeCondition.wait(&encoding_->mutex);
        }
        if (encoding_->stage == Encoding::Stage::made)
            return encoding_->png;
        // Not asked for, or still waiting for a worker: made here rather than after
        // whatever the pool runs first.
        encoding_->stage = Encoding::Stage::encoding;
    }
    encoding_->run();
    const QMutexLocker lock(&encoding_->mutex);
    return encoding_->png;
}

bool StickerImageBytes::operator==(const StickerImageBytes& other) const {
    if (!encoding_ && !other.encoding_)
        return given_ == other.given_;
    if (!encoding_ || !other.encoding_)
        return false;
    return encoding_ == other.encoding_ || encoding_->image == other.encoding_->image;
}
