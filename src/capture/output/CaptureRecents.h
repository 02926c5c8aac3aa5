#pragma once
#include <QUrl>

// The recent-captures step of the delivery: every delivered file is
// recorded there. The capture library's store implements it.
class CaptureRecents {
public:
    virtual ~CaptureRecents() = default;
    virtual void record(const QUrl& fileURL) = 0;
};
