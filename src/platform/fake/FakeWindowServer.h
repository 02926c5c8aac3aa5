#pragma once
#include "platform/WindowServer.h"

#include <QCoreApplication>
#include <QHash>
#include <QMutex>
#include <QThread>

// A window list and window images a test sets; counts list reads and repaint waits.
class FakeWindowServer final : public WindowServer {
public:
    QString reason;

    QString unavailableReason() const override { return reason; }
    QList<WindowListEntry> windowList() override {
        int delay;
        {
            QMutexLocker lock(&mutex_);
            ++listReads_;
            delay = listDelay_;
        }
        if (delay > 0)
            QThread::msleep(delay);
        QMutexLocker lock(&mutex_);
        return list_;
    }
    QImage windowImage(quint32 windowNumber) override {
        QMutexLocker lock(&mutex_);
        return own_.value(windowNumber);
    }
    QImage clientWindowImage(quint32 windowNumber) override {
        QMutexLocker lock(&mutex_);
        return client_.value(windowNumber);
    }
    void waitForRepaint(double timeoutSeconds) override {
        QMutexLocker lock(&mutex_);
        repaintWaits_.append(timeoutSeconds);
        if (onRepaintWait)
            onRepaintWait();
    }

    // Records the wait like waitForRepaint and answers through the event loop.
    void whenRepainted(double timeoutSeconds, std::function<void()> done) override {
        waitForRepaint(timeoutSeconds);
        QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(done), Qt::QueuedConnection);
    }

    void setWindowList(QList<WindowListEntry> list) {
        QMutexLocker lock(&mutex_);
        list_ = std::move(list);
    }
    void setWindowImage(quint32 number, const QImage& image) {
        QMutexLocker lock(&mutex_);
        own_.insert(number, image);
    }
    void setClientWindowImage(quint32 number, const QImage& image) {
        QMutexLocker lock(&mutex_);
        client_.insert(number, image);
    }
    void setListDelay(int milliseconds) {
        QMutexLocker lock(&mutex_);
        listDelay_ = milliseconds;
    }
    int listReads() const {
        QMutexLocker lock(&mutex_);
        return listReads_;
    }
    QList<double> repaintWaits() const {
        QMutexLocker lock(&mutex_);
        return repaintWaits_;
    }
    // Runs inside each repaint wait (tests look at the screen's state there).
    std::function<void()> onRepaintWait;

private:
    mutable QMutex mutex_;
    QList<WindowListEntry> list_;
    QHash<quint32, QImage> own_, client_;
    int listDelay_ = 0;
    int listReads_ = 0;
    QList<double> repaintWaits_;
};
