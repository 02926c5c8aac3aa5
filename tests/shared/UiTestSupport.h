#pragma once
// Fakes of the screens, the clock and the preview players, installed for one test.
#include "platform/PreviewPlayer.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "platform/fake/FakeMediaDecoders.h"
#include "platform/fake/FakePreviewPlayer.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/ManualScheduler.h"
#include "support/ScopedBackend.h"

#include <QPointer>

class ScopedScreens : public ScopedBackend<Screens, FakeScreens> {
public:
    explicit ScopedScreens(QList<ScreenDescription> screens = {FakeScreens::display({0, 0, 1440, 900}, 25,
                                                                                    70)})
        : ScopedBackend<Screens, FakeScreens>(std::make_shared<FakeScreens>(std::move(screens))) {}
};

class ScopedManualScheduler : public ScopedBackend<Scheduler, ManualScheduler> {};

// Every player made while it lives is a FakePreviewPlayer; `configure` sets each new one up.
class ScopedFakePlayers {
public:
    explicit ScopedFakePlayers(std::function<void(FakePreviewPlayer&)> configure = {})
        : configure_(std::move(configure)), decoders_(playersOnTopOfTheInstalledDecoders()) {
        decoders_->makePreviewPlayer = [this] {
            auto player = std::make_unique<FakePreviewPlayer>();
            if (configure_)
                configure_(*player);
            last_ = player.get();
            ++created_;
            return player;
        };
    }
    FakePreviewPlayer* last() const { return last_.data(); }
    int created() const { return created_; }

private:
    static std::shared_ptr<FakeMediaDecoders> playersOnTopOfTheInstalledDecoders() {
        return std::make_shared<FakeMediaDecoders>(Platform::services().backend<MediaDecoders>());
    }

    std::function<void(FakePreviewPlayer&)> configure_;
    QPointer<FakePreviewPlayer> last_;
    int created_ = 0;
    std::shared_ptr<FakeMediaDecoders> decoders_;
    ScopedBackend<MediaDecoders, FakeMediaDecoders> installed_{decoders_};
};
