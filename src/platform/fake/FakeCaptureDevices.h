#pragma once
#include "platform/CaptureDevices.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSet>

// Devices as a test sets them. Reads may come from worker threads, so every field is
// reached through the setters and counters under one lock.
class FakeCaptureDevices final : public CaptureDevices {
public:
    void setMicrophones(QList<CaptureDevice> devices) {
        QMutexLocker lock(&mutex_);
        microphones_ = std::move(devices);
    }
    void setCameras(QList<CaptureDevice> devices) {
        QMutexLocker lock(&mutex_);
        cameras_ = std::move(devices);
    }
    // Cameras listed but refusing to open (busy, or no permission on the node).
    void setRefusingCameras(QSet<QString> ids) {
        QMutexLocker lock(&mutex_);
        refusing_ = std::move(ids);
    }
    int listReads() const {
        QMutexLocker lock(&mutex_);
        return listReads_;
    }
    QStringList preparedIds() const {
        QMutexLocker lock(&mutex_);
        return prepared_;
    }

    QList<CaptureDevice> microphones() const override {
        QMutexLocker lock(&mutex_);
        ++listReads_;
        return microphones_;
    }
    QList<CaptureDevice> cameras() const override {
        QMutexLocker lock(&mutex_);
        return cameras_;
    }
    bool prepareCamera(const QString& id) const override {
        QMutexLocker lock(&mutex_);
        prepared_.append(id);
        for (const CaptureDevice& camera : cameras_)
            if ((id.isEmpty() || camera.id == id) && !refusing_.contains(camera.id))
                return true;
        return false;
    }

private:
    mutable QMutex mutex_;
    QList<CaptureDevice> microphones_;
    QList<CaptureDevice> cameras_;
    QSet<QString> refusing_;
    mutable int listReads_ = 0;
    mutable QStringList prepared_;
};
