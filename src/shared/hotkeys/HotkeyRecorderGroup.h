#pragma once
#include <QObject>
#include <QString>
#include <optional>

// The pills of one page share which of them records, so at most one records.
class HotkeyRecorderGroup : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    const std::optional<QString>& activeRecorder() const { return activeRecorder_; }
    void setActiveRecorder(const std::optional<QString>& id) {
        if (id == activeRecorder_)
            return;
        activeRecorder_ = id;
        emit activeRecorderChanged();
    }

signals:
    void activeRecorderChanged();

private:
    std::optional<QString> activeRecorder_;
};
