#pragma once
#include "platform/ScrollWheelEvents.h"

#include <QList>

// Keeps every warp and post, for tests; posting can be refused.
class RecordingScrollWheelEvents final : public ScrollWheelEvents {
public:
    struct Post {
        int lines = 0;
        QPointF at;
        std::optional<qint64> pid;
        bool operator==(const Post&) const = default;
    };

    QString reason;
    QList<Post> posts;
    QList<QPointF> warps;

    QString unavailableReason() const override { return reason; }
    void warpPointer(const QPointF& point) override { warps.append(point); }
    void postLines(int lines, const QPointF& at, std::optional<qint64> pid) override {
        posts.append({lines, at, pid});
    }
};
