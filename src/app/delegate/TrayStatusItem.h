#pragma once
#include "app/delegate/LaunchFeatures.h"
#include "app/delegate/StatusMenu.h"
#include "recording/session/RecordingStatusItemStyle.h"

#include <QIcon>
#include <memory>

class StatusMenuWidget;
class StatusTray;

// What the tray item asks of the program.
class StatusMenuHost {
public:
    virtual ~StatusMenuHost() = default;
    virtual StatusMenuState statusMenuState() const = 0;
    virtual void performMenuCommand(const StatusMenuEntry& entry) = 0;
    // Screen or audio recording under way, and whether it is paused.
    virtual bool recordingLive() const = 0;
    virtual bool recordingPaused() const = 0;
};

// The program's icon in the system tray and its menu.
class TrayStatusItem final : public StatusItemControlling {
public:
    TrayStatusItem(StatusMenuHost& host, StatusTray& tray);
    ~TrayStatusItem() override;

    void setupStatusItem() override;
    void rebuildStatusMenu() override;
    void updateStatusItemRecordingAppearance() override;
    void showRecordingTitle(double elapsedSeconds) override;

    // The icon files beside the executable, else the drawn viewfinder symbol.
    static QIcon statusItemImage(const QString& executableFolder);
    // What the tray shows now: its icon and the recording's title (in the tooltip).
    const RecordingStatusItemStyle::Look& look() const { return look_; }

    static inline const QString iconResource = QStringLiteral("BrenzaStatusTemplate.png");
    static inline const QString iconResource2x = QStringLiteral("BrenzaStatusTemplate@2x.png");

private:
    StatusMenuHost& host_;
    StatusTray& tray_;
    std::unique_ptr<StatusMenuWidget> menu_;
    RecordingStatusItemStyle::Look look_;
    bool live_ = false;
};
