#pragma once
// The microphone or camera pop-up: the system default, the devices found when the picker
// last came on screen, and, while the stored device is not among them, an entry that
// stands for it. The lists are read on a worker (the sound server can take seconds) and
// applied on the main thread; until then a stored device shows as missing.
#include "platform/CaptureDevices.h"

#include <QComboBox>
#include <functional>
#include <optional>

class SettingsBinding;

class CaptureDevicePicker : public QComboBox {
    Q_OBJECT
public:
    enum class Kind { microphone, camera };
    using Selection = std::optional<QString>;

    // `read` and `write` reach the stored id; `changes`, when given, tells when it moved.
    CaptureDevicePicker(Kind kind, std::function<Selection()> read,
                        std::function<void(const Selection&)> write, SettingsBinding* changes = nullptr,
                        QWidget* parent = nullptr);

    const QList<CaptureDevice>& devices() const { return devices_; }
    // The id each entry stands for, in entry order (none for the system default).
    const QList<Selection>& entryIDs() const { return ids_; }
    bool showsMissingEntry() const;
    // Reads the device lists again; `loaded` follows on the main thread.
    void load();

signals:
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();

    Kind kind_;
    std::function<Selection()> read_;
    std::function<void(const Selection&)> write_;
    QList<CaptureDevice> devices_;
    QList<Selection> ids_;
};
