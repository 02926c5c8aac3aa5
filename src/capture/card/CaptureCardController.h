#pragma once
// The stack of capture cards: each card in its own floating panel in a corner of a
// screen, at most three stacked along the screen edge with the newest at the corner.
// A card slides in, hides itself after the chosen number of seconds (not while the
// pointer rests on it), can be swiped off towards the screen edge, and closes on
// request. Animations and the countdown run on the platform scheduler. Main thread.
#include "capture/card/CaptureCardGeometry.h"
#include "capture/card/CaptureCardItem.h"
#include "platform/Screens.h"
#include "screen/CaptureContext.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/LiveAppSettings.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CaptureCardController;
class CaptureCardPanel;
class CaptureChromeRegistry;

// What the shower of a card keeps to update or close it. It never keeps the card
// alive: once the card is gone, both operations do nothing.
class CaptureCardHandle {
public:
    CaptureCardHandle() = default;

    // Redraws the card with a new item; it keeps its place and its countdown.
    void update(const CaptureCardItem& item, const AppSettings& settings) const;
    // Removes the card with its fade-out.
    void dismiss() const;
    // The card is still in its controller's stack.
    bool isOnScreen() const;
    // Runs `gone` once the card leaves the stack (hidden, swiped off, pushed out, its
    // controller gone); at once when it already has.
    void whenGone(std::function<void()> gone) const;

private:
    friend class CaptureCardController;
    QPointer<CaptureCardController> controller_;
    std::weak_ptr<void> card_;
};

class Scheduler;
class Screens;

class CaptureCardController : public QObject {
    Q_OBJECT
public:
    static constexpr int maxStack = 3;
    static constexpr double slideInSeconds = 0.18;
    static constexpr double layoutSeconds = 0.16;
    static constexpr double fadeOutSeconds = 0.15;
    static constexpr double springBackSeconds = 0.18;

    // The program's stack, made by the composition root; it follows the context's live
    // settings and places cards on its screens.
    explicit CaptureCardController(const CaptureContext& context, QObject* parent = nullptr);
    ~CaptureCardController() override;

    // Shows a new card on the screen given (else the pointer's, else the main one); none
    // when cards are switched off.
    std::optional<CaptureCardHandle> show(const CaptureCardItem& item, const AppSettings& settings,
                                          std::optional<ScreenDescription> screen = std::nullopt);
    void dismiss(bool animated);
    bool isVisible() const;
    int visibleCount() const { return static_cast<int>(cards_.size()); }

    // The resting origin of the card at `index` (0 the oldest) in a stack of `count`.
    static QPointF stackedOrigin(int index, int count, CaptureCardCorner corner, const QRectF& frame);

    CaptureCardCorner currentCorner() const { return currentCorner_; }
    std::optional<ScreenDescription> currentScreen() const { return currentScreen_; }
    // The cards' panels and resting origins, oldest first.
    QList<CaptureCardPanel*> panels() const;
    QList<QPointF> restingOrigins() const;
    // Whether the card at the index has a countdown running.
    bool isCountingDown(int index) const;

private:
    struct Card;
    friend class CaptureCardHandle;

    void settingsChanged(const AppSettings& settings);
    void render(const CaptureCardItem& item, const std::shared_ptr<Card>& card, const AppSettings& settings);
    void layout(CaptureCardCorner corner, const QRectF& frame, bool animated);
    void scheduleAutoHide(const std::shared_ptr<Card>& card, double seconds);
    void remove(std::shared_ptr<Card> card, bool animated);
    void setHovered(bool hovered, const std::shared_ptr<Card>& card);
    void swipe(const std::shared_ptr<Card>& card, double offset);
    void endSwipe(const std::shared_ptr<Card>& card, double offset, double velocity);
    void cancelSwipe(const std::shared_ptr<Card>& card);
    void springBack(const std::shared_ptr<Card>& card);
    std::optional<QRectF> stackVisibleFrame() const;
    bool contains(const std::shared_ptr<Card>& card) const;

    Screens& screens_;
    Scheduler& scheduler_;
    CaptureChromeRegistry& chrome_;
    AnnotationTooltip* tooltip_;
    AudioPreviewPlayer* audioPreview_;
    std::vector<std::shared_ptr<Card>> cards_;
    std::shared_ptr<LiveAppSettings::ObservationToken> settingsObservation_;
    CaptureCardCorner currentCorner_ = CaptureCardCorner::bottomRight;
    std::optional<ScreenDescription> currentScreen_;
};
