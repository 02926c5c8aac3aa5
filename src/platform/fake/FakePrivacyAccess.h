#pragma once
#include "platform/PrivacyAccess.h"

#include <QStringList>

// Grants as a test sets them; records the panes asked for.
class FakePrivacyAccess final : public PrivacyAccess {
public:
    bool accessibility = false;
    bool screen = false;
    bool microphone = false;
    bool camera = false;
    bool fullDisk = false;
    // Whether the system has settings panes to open.
    bool hasSettingsPanes = true;
    QStringList openedPanes;

    bool isAccessibilityEnabled() const override { return accessibility; }
    bool canReadScreen() const override { return screen; }
    bool hasReachableMicrophone() const override { return microphone; }
    bool hasAnsweringCamera() const override { return camera; }
    bool hasFullDiskAccess() const override { return fullDisk; }
    bool openSettingsPane(const QString& permissionName) override {
        if (!hasSettingsPanes)
            return false;
        openedPanes.append(permissionName);
        return true;
    }
};
