#pragma once
#include "platform/CaptureDisplays.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QStringList>
#include <QThread>

// Displays with images a test paints; grabs can fail or take time on request.
// Every grab is recorded as "grab <id>", "again <id>" or "rect <id> <x>,<y> <w>x<h>", every
// preparation as "prepare <id>".
class FakeCaptureDisplays final : public CaptureDisplays {
public:
    QString reason;

    QString unavailableReason() const override { return reason; }
    QList<CaptureScreen> screens() const override {
        QMutexLocker lock(&mutex_);
        return screens_;
    }
    QPointF pointerLocation() const override {
        QMutexLocker lock(&mutex_);
        return pointer_;
    }
    // Frame width × scale unless a test set another.
    std::optional<int> modePixelWidth(quint32 displayID) const override {
        QMutexLocker lock(&mutex_);
        if (modeWidths_.contains(displayID))
            return modeWidths_.value(displayID);
        for (const CaptureScreen& screen : screens_)
            if (screen.displayID == displayID)
                return int(screen.frame.width() * screen.backingScale);
        return std::nullopt;
    }
    QImage grab(quint32 displayID) override { return take(displayID, false); }
    QImage grabAgain(quint32 displayID) override { return take(displayID, true); }
    // The part of the display's image; transparent beyond it. Fails with the first way.
    QImage grabRect(quint32 displayID, const QRect& pixels) override {
        const QString call = QStringLiteral("rect %1 %2,%3 %4x%5")
                                 .arg(displayID)
                                 .arg(pixels.x())
                                 .arg(pixels.y())
                                 .arg(pixels.width())
                                 .arg(pixels.height());
        const QImage whole = take(displayID, false, call);
        return whole.isNull() ? QImage() : whole.copy(pixels);
    }

    void prepare(quint32 displayID) override {
        QMutexLocker lock(&mutex_);
        calls_.append(QStringLiteral("prepare %1").arg(displayID));
    }

    // A display whose image is filled with one colour at frame size × scale.
    void addScreen(const CaptureScreen& screen, QColor colour = Qt::gray) {
        QMutexLocker lock(&mutex_);
        screens_.append(screen);
        if (screen.displayID) {
            QImage image(int(screen.frame.width() * screen.backingScale),
                         int(screen.frame.height() * screen.backingScale),
                         QImage::Format_ARGB32_Premultiplied);
            image.fill(colour);
            images_.insert(*screen.displayID, image);
        }
    }
    void setImage(quint32 displayID, const QImage& image) {
        QMutexLocker lock(&mutex_);
        images_.insert(displayID, image);
    }
    // None: the display reports no mode.
    void setModePixelWidth(quint32 displayID, std::optional<int> width) {
        QMutexLocker lock(&mutex_);
        modeWidths_.insert(displayID, width);
    }
    void setPointer(const QPointF& point) {
        QMutexLocker lock(&mutex_);
        pointer_ = point;
    }
    // The first way (or both) fails for the display.
    void failFirstGrab(quint32 displayID) {
        QMutexLocker lock(&mutex_);
        failFirst_.insert(displayID);
    }
    void failSecondGrab(quint32 displayID) {
        QMutexLocker lock(&mutex_);
        failSecond_.insert(displayID);
    }
    // Each grab of the display takes this long.
    void setGrabDelay(quint32 displayID, int milliseconds) {
        QMutexLocker lock(&mutex_);
        delays_.insert(displayID, milliseconds);
    }
    QStringList calls() const {
        QMutexLocker lock(&mutex_);
        return calls_;
    }
    // Grabs of the display that have returned, whatever they returned.
    int finishedGrabs(quint32 displayID) const {
        QMutexLocker lock(&mutex_);
        return finished_.value(displayID);
    }

private:
    QImage take(quint32 displayID, bool second, const QString& call = {}) {
        int delay = 0;
        {
            QMutexLocker lock(&mutex_);
            calls_.append(call.isEmpty()
                              ? QStringLiteral("%1 %2").arg(second ? "again" : "grab").arg(displayID)
                              : call);
            delay = delays_.value(displayID);
        }
        if (delay > 0)
            QThread::msleep(delay);
        QMutexLocker lock(&mutex_);
        ++finished_[displayID];
        if ((second ? failSecond_ : failFirst_).contains(displayID))
            return {};
        return images_.value(displayID);
    }

    mutable QMutex mutex_;
    QList<CaptureScreen> screens_;
    QPointF pointer_;
    QHash<quint32, QImage> images_;
    QSet<quint32> failFirst_, failSecond_;
    QHash<quint32, int> delays_;
    QHash<quint32, std::optional<int>> modeWidths_;
    QHash<quint32, int> finished_;
    QStringList calls_;
};
