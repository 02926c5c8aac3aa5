#pragma once
#include "platform/PrivacyAccess.h"

#include <memory>

// Linux has no per-program privacy grants; each permission is read from the
// facility it guards: the AT-SPI bus, the X server, PulseAudio and V4L2 devices.
class LinuxPrivacyAccess final : public PrivacyAccess {
public:
    // The folder searched for video devices ("/dev" outside tests).
    explicit LinuxPrivacyAccess(QString deviceFolder = QStringLiteral("/dev"));
    ~LinuxPrivacyAccess() override;

    bool isAccessibilityEnabled() const override;
    bool canReadScreen() const override;
    bool hasReachableMicrophone() const override;
    bool hasAnsweringCamera() const override;
    // Nothing stands between a program and the user's files here.
    bool hasFullDiskAccess() const override { return true; }
    // There are no settings panes to open.
    bool openSettingsPane(const QString&) override { return false; }

private:
    struct ScreenProbe;

    QString deviceFolder_;
    // The connection the screen check reads through, kept between checks: a capture key
    // checks at once, and a new connection costs the server a handshake each time.
    std::unique_ptr<ScreenProbe> screenProbe_;
};
