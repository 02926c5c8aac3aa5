#pragma once
// Fakes of the screens, the clock and the preview players, installed for one test.
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/ManualScheduler.h"
#include "shared/preview/PreviewPlayer.h"
#include "shared/preview/fake/FakePreviewPlayer.h"

#include <QPointer>

class ScopedScreens {
public:
    explicit ScopedScreens(QList<ScreenDescription> screens = {FakeScreens::display({0, 0, 1440, 900}, 25, 70)}) {
        auto fake = std::make_unique<FakeScreens>(std::move(screens));
        fake_ = fake.get();
        Platform::setScreens(std::move(fake));
    }
    ~ScopedScreens() { Platform::setScreens(nullptr); }
    FakeScreens* operator->() const { return fake_; }

private:
    FakeScreens* fake_;
};

class ScopedManualScheduler {
public:
    ScopedManualScheduler() {
        auto scheduler = std::make_unique<ManualScheduler>();
        scheduler_ = scheduler.get();
        Platform::setScheduler(std::move(scheduler));
    }
    ~ScopedManualScheduler() { Platform::setScheduler(nullptr); }
    ManualScheduler* operator->() const { return scheduler_; }

private:
    ManualScheduler* scheduler_;
};

// Every player made while it lives is a FakePreviewPlayer; `configure` sets each new one up.
class ScopedFakePlayers {
public:
    explicit ScopedFakePlayers(std::function<void(FakePreviewPlayer&)> configure = {})
        : configure_(std::move(configure)) {
        PreviewPlayers::setFactory([this] {
            auto player = std::make_unique<FakePreviewPlayer>();
            if (configure_)
                configure_(*player);
            last_ = player.get();
            ++created_;
            return player;
        });
    }
    ~ScopedFakePlayers() { PreviewPlayers::setFactory({}); }
    FakePreviewPlayer* last() const { return last_.data(); }
    int created() const { return created_; }

private:
    std::function<void(FakePreviewPlayer&)> configure_;
    QPointer<FakePreviewPlayer> last_;
    int created_ = 0;
};
