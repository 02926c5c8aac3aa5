#pragma once
// A stand-in for the camera bubble's controller: it holds the panel, the region, the options
// and the camera's frame size, and applies reconfigured options the way the controller places
// and resizes the bubble, so that the adjustments can be driven as a user would.
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeWindowServer.h"
#include "recording/onscreen/RecordingCameraAdjustments.h"
#include "recording/onscreen/RecordingCameraBubbleView.h"
#include "recording/onscreen/RecordingCameraLayout.h"
#include "shared/settings/SettingsStore.h"
#include "shared/ui/PinchGestureRouter.h"
#include "support/ScopedOverrides.h"

#include <QPainter>
#include <memory>

class FakeBubbleHost final : public RecordingCameraBubbleHost {
public:
    FakeBubbleHost(PanelWindows& windows, const Screens& screens, RecordingCameraPreferences preferences)
        : windows_(windows), screens_(screens), preferences_(preferences) {}

    QRectF region{0, 0, 800, 600};
    RecordingCameraOptions options;
    RecordingCameraStage stage = RecordingCameraStage::recording;
    std::optional<QSizeF> source;
    QList<CaptureDevice> cameras;
    QList<RecordingCameraOptions> reconfigured;
    // The bubble's router of pinches, as the program's one would be.
    PinchGestureRouter pinches;
    std::unique_ptr<RecordingCameraBubblePanel> panel;

    // Shows the bubble at the stored position, as the controller does.
    void show() {
        panel =
            std::make_unique<RecordingCameraBubblePanel>(boxFrame(), options, windows_, screens_, &pinches);
        panel->setLevel(RecordingCameraLevels::forStage(stage));
        panel->showInFront();
    }

    QRectF boxFrame() const {
        const auto content = RecordingCameraLayout::contentSize(
            options.shape, options.resolvedSize(region.size()), region.size());
        const QSizeF box = RecordingCameraLayout::boxSize(content.value_or(QSizeF(72, 72)));
        return RecordingCameraLayout::frame(preferences_.position(), box, region);
    }

    RecordingCameraBubblePanel* bubblePanel() const override { return panel.get(); }
    QRectF bubbleRegion() const override { return region; }
    RecordingCameraOptions bubbleOptions() const override { return options; }
    RecordingCameraStage bubbleStage() const override { return stage; }
    std::optional<QSizeF> cameraSourceSize() const override { return source; }
    QList<CaptureDevice> bubbleCameras() const override { return cameras; }
    void reconfigureBubble(const QRectF& newRegion, const RecordingCameraOptions& newOptions,
                           RecordingCameraStage newStage) override {
        reconfigured.append(newOptions);
        region = newRegion;
        options = newOptions;
        stage = newStage;
        if (panel) {
            panel->bubble().apply(options);
            panel->setFrame(boxFrame());
        }
    }

private:
    PanelWindows& windows_;
    const Screens& screens_;
    RecordingCameraPreferences preferences_;
};

// One display of 1920x1080 points, the window services faked, a fresh store.
struct BubbleFixture {
    ScopedPreferencesStore defaults;
    FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 1920, 1080), 0, 40)}};
    FakePanelWindows windows;
    FakeWindowServer windowServer;
    SettingsStore settings{*defaults};
    RecordingCameraPreferences preferences{*defaults};
    FakeBubbleHost host{windows, screens, preferences};
    RecordingCameraAdjustments adjustments{host, preferences, {settings, screens, windowServer}};
};

// A camera picture: a warm gradient with a figure, the size of a rendered frame.
inline QImage cameraPicture(const QSize& size) {
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(96, 140, 190));
    sky.setColorAt(1, QColor(214, 170, 120));
    painter.fillRect(image.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 45, 40));
    const double w = size.width();
    const double h = size.height();
    painter.drawEllipse(QPointF(w / 2, h * 0.42), w * 0.16, h * 0.2);
    painter.drawEllipse(QRectF(w * 0.22, h * 0.66, w * 0.56, h * 0.6));
    return image;
}
