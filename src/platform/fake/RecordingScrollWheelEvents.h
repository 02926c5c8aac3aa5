#pragma once
#include "platform/ScrollWheelEvents.h"

#include <QList>
#include <QMutex>
#include <functional>

// Keeps every warp and post, for tests; posting can be refused. A post may come from any
// thread; `onPost` sees it there (a test moves its view with it).
class RecordingScrollWheelEvents final : public ScrollWheelEvents {
public:
    struct Post {
        int lines = 0;
        QPointF at;
        std::optional<qint64> pid;
        bool operator==(const Post&) const = default;
    };

    QString reason;
    std::function<void(const Post&)> onPost;

    QList<Post> posts() const {
        QMutexLocker lock(&mutex_);
        return posts_;
    }
    QList<QPointF> warps() const {
        QMutexLocker lock(&mutex_);
        return warps_;
    }

    QString unavailableReason() const override { return reason; }
    void warpPointer(const QPointF& point) override {
        QMutexLocker lock(&mutex_);
        warps_.append(point);
    }
    void postLines(int lines, const QPointF& at, std::optional<qint64> pid) override {
        const Post post{lines, at, pid};
        {
            QMutexLocker lock(&mutex_);
            posts_.append(post);
        }
        if (onPost)
            onPost(post);
    }

private:
    mutable QMutex mutex_;
    QList<Post> posts_;
    QList<QPointF> warps_;
};
