#include "app/settingspages/CaptureDevicePicker.h"

#include "platform/Platform.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsPageContext.h"

CaptureDevicePicker::CaptureDevicePicker(Kind kind, std::function<Selection()> read,
                                         std::function<void(const Selection&)> write,
                                         SettingsBinding* changes, QWidget* parent)
    : QComboBox(parent), kind_(kind), read_(std::move(read)), write_(std::move(write)) {
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index < 0 || index >= ids_.size())
            return;
        // The missing entry stands for the stored id itself: choosing it keeps it.
        if (index == ids_.size() - 1 && showsMissingEntry())
            return;
        write_(ids_.at(index));
        rebuild();
    });
    if (changes)
        connect(changes, &SettingsBinding::changed, this, &CaptureDevicePicker::rebuild);
    rebuild();
}

bool CaptureDevicePicker::showsMissingEntry() const {
    const Selection selected = read_();
    if (!selected)
        return false;
    for (const CaptureDevice& device : devices_)
        if (device.id == *selected)
            return false;
    return true;
}

void CaptureDevicePicker::load() {
    // The platform's devices outlive every settings window.
    std::shared_ptr<const CaptureDevices> devices(std::shared_ptr<void>(), &Platform::captureDevices());
    CaptureDevices::readLists(devices, this, [this](const CaptureDevices::Lists& lists) {
        devices_ = kind_ == Kind::microphone ? lists.microphones : lists.cameras;
        rebuild();
        emit loaded();
    });
}

void CaptureDevicePicker::showEvent(QShowEvent* event) {
    QComboBox::showEvent(event);
    load();
}

void CaptureDevicePicker::rebuild() {
    const bool microphone = kind_ == Kind::microphone;
    const Selection selected = read_();
    const QSignalBlocker quiet(this);
    clear();
    ids_.clear();
    addItem(L(microphone ? QStringLiteral("capture.audio.input.default")
                         : QStringLiteral("capture.rec.camera.device.default")));
    ids_.append(std::nullopt);
    int current = 0;
    for (const CaptureDevice& device : devices_) {
        if (selected && device.id == *selected)
            current = count();
        addItem(device.name);
        ids_.append(device.id);
    }
    if (selected && current == 0) {
        current = count();
        addItem(L(microphone ? QStringLiteral("capture.audio.input.unavailable")
                             : QStringLiteral("capture.rec.camera.device.unavailable")));
        ids_.append(selected);
    }
    setCurrentIndex(current);
}
