#pragma once
// Reports when the pointer enters or leaves a widget, with the widget's frame in global
// screen coordinates (y upwards), whether or not this program is the active one. It
// watches the widget's own events and takes no click: everything reaches the widget.
#include <QObject>
#include <QRectF>
#include <functional>
#include <optional>

class QWidget;

class HoverSensor : public QObject {
    Q_OBJECT
public:
    // inside, and the frame on entry (none when the widget is in no shown window).
    using Callback = std::function<void(bool inside, std::optional<QRectF> frame)>;

    // Watches the widget for as long as both live; the widget owns the sensor.
    HoverSensor(QWidget* watched, Callback onChange);

    // Replaces the callback, so that it sees the owner's current values.
    void setOnChange(Callback onChange) { onChange_ = std::move(onChange); }
    bool isInside() const { return inside_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* watched_;
    Callback onChange_;
    bool inside_ = false;
};
