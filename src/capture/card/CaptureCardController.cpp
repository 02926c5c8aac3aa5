#include "capture/card/CaptureCardController.h"

#include "capture/card/CaptureCardPanel.h"
#include "capture/card/CaptureCardView.h"
#include "platform/PlatformServices.h"
#include "platform/Scheduler.h"
#include "platform/Screens.h"
#include "shared/ui/AnnotationTooltip.h"
#include "shared/ui/FloatingPanel.h"
#include "shared/ui/PanelTheme.h"

#include <QCoreApplication>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>
#include <utility>

struct CaptureCardController::Card {
    QPointer<CaptureCardPanel> panel;
    std::optional<CaptureCardItem> item;
    QPointF restingOrigin;
    ScheduledWork timer;
    // The countdown last scheduled; a restarted countdown starts again from it in full.
    double duration = 0;
    bool isHovered = false;
    QPointer<QVariantAnimation> originAnimation;
    QPointer<QVariantAnimation> opacityAnimation;
    // What waits for the card to leave the stack; run once.
    std::vector<std::function<void()>> whenGone;

    void leaveStack() {
        for (const std::function<void()>& gone : std::exchange(whenGone, {}))
            gone();
    }

    ~Card() {
        leaveStack();
        timer.cancel();
        if (panel) {
            panel->hideFromScreen();
            panel->deleteLater();
        }
    }
};

namespace {
// Runs `done` when the animation reaches its end (not when it is stopped).
QVariantAnimation* startAnimation(QObject* owner, const QVariant& from, const QVariant& to, double seconds,
                                  QEasingCurve curve, std::function<void(const QVariant&)> step,
                                  std::function<void()> done) {
    auto* animation = new QVariantAnimation(owner);
    animation->setDuration(static_cast<int>(std::lround(seconds * 1000)));
    animation->setStartValue(from);
    animation->setEndValue(to);
    animation->setEasingCurve(curve);
    QObject::connect(animation, &QVariantAnimation::valueChanged, owner, std::move(step));
    if (done)
        QObject::connect(animation, &QAbstractAnimation::finished, owner, std::move(done));
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return animation;
}

bool sameScreen(const ScreenDescription& a, const ScreenDescription& b) {
    return a.name == b.name && a.frame == b.frame;
}
} // namespace

namespace CardMotion {
// Moves the card's panel to the origin; `done` once it arrives.
template <typename CardT>
void move(CardT& card, const QPointF& to, double seconds, QEasingCurve curve,
          std::function<void()> done = {}) {
    if (card.originAnimation)
        card.originAnimation->stop();
    CaptureCardPanel* panel = card.panel.data();
    if (!panel)
        return;
    if (seconds <= 0) {
        panel->setContentOrigin(to);
        if (done)
            done();
        return;
    }
    QPointer<CaptureCardPanel> target(panel);
    card.originAnimation = startAnimation(
        panel, panel->contentOrigin(), to, seconds, curve,
        [target](const QVariant& value) {
            if (target)
                target->setContentOrigin(value.toPointF());
        },
        std::move(done));
}

// Fades the card's panel; without a compositing manager the fade snaps.
template <typename CardT>
void fade(CardT& card, double to, double seconds, QEasingCurve curve, std::function<void()> done = {}) {
    if (card.opacityAnimation)
        card.opacityAnimation->stop();
    CaptureCardPanel* panel = card.panel.data();
    if (!panel)
        return;
    if (seconds <= 0 || !FloatingPanel::translucencyAvailable()) {
        panel->setOpacity(to);
        if (done)
            done();
        return;
    }
    QPointer<CaptureCardPanel> target(panel);
    card.opacityAnimation = startAnimation(
        panel, panel->opacity(), to, seconds, curve,
        [target](const QVariant& value) {
            if (target)
                target->setOpacity(value.toDouble());
        },
        std::move(done));
}
} // namespace CardMotion

// ---- Handle

void CaptureCardHandle::update(const CaptureCardItem& item, const AppSettings& settings) const {
    auto card = std::static_pointer_cast<CaptureCardController::Card>(card_.lock());
    if (!controller_ || !card || !controller_->contains(card))
        return;
    controller_->render(item, card, settings);
}

void CaptureCardHandle::dismiss() const {
    auto card = std::static_pointer_cast<CaptureCardController::Card>(card_.lock());
    if (!controller_ || !card)
        return;
    controller_->remove(card, true);
}

bool CaptureCardHandle::isOnScreen() const {
    auto card = std::static_pointer_cast<CaptureCardController::Card>(card_.lock());
    return controller_ && card && controller_->contains(card);
}

void CaptureCardHandle::whenGone(std::function<void()> gone) const {
    auto card = std::static_pointer_cast<CaptureCardController::Card>(card_.lock());
    if (controller_ && card && controller_->contains(card))
        card->whenGone.push_back(std::move(gone));
    else
        gone();
}

// ---- Controller

CaptureCardController::CaptureCardController(const CaptureContext& context, QObject* parent)
    : QObject(parent), screens_(context.services.screens()), scheduler_(context.scheduler),
      chrome_(context.chrome), tooltip_(context.tooltip), audioPreview_(context.audioPreview) {
    QPointer<CaptureCardController> self(this);
    settingsObservation_ = context.settings.observe([self](const AppSettings& settings) {
        if (self)
            self->settingsChanged(settings);
    });
}

CaptureCardController::~CaptureCardController() = default;

bool CaptureCardController::contains(const std::shared_ptr<Card>& card) const {
    return std::find(cards_.begin(), cards_.end(), card) != cards_.end();
}

QPointF CaptureCardController::stackedOrigin(int index, int count, CaptureCardCorner corner,
                                             const QRectF& frame) {
    const QPointF base =
        CaptureCardCorners::origin(corner, CaptureCardMetrics::size, frame, CaptureCardMetrics::screenInset);
    const double step = CaptureCardMetrics::size.height() + CaptureCardMetrics::stackSpacing;
    const int steps = count - 1 - index;
    const double dy = CaptureCardCorners::isBottom(corner) ? steps * step : -steps * step;
    return {base.x(), base.y() + dy};
}

QList<CaptureCardPanel*> CaptureCardController::panels() const {
    QList<CaptureCardPanel*> result;
    for (const auto& card : cards_)
        result.append(card->panel.data());
    return result;
}

QList<QPointF> CaptureCardController::restingOrigins() const {
    QList<QPointF> result;
    for (const auto& card : cards_)
        result.append(card->restingOrigin);
    return result;
}

bool CaptureCardController::isCountingDown(int index) const {
    if (index < 0 || index >= visibleCount())
        return false;
    const ScheduledWork& timer = cards_[static_cast<size_t>(index)]->timer;
    return timer.isValid() && !timer.isCancelled() && !timer.hasRun();
}

bool CaptureCardController::isVisible() const {
    return std::any_of(cards_.begin(), cards_.end(),
                       [](const auto& card) { return card->panel && card->panel->isVisible(); });
}

void CaptureCardController::settingsChanged(const AppSettings& settings) {
    // The new look at once; corner and screen only for the next card shown.
    const auto cards = cards_;
    for (const auto& card : cards)
        if (card->item)
            render(*card->item, card, settings);
}

void CaptureCardController::render(const CaptureCardItem& item, const std::shared_ptr<Card>& card,
                                   const AppSettings& settings) {
    card->item = item;
    if (!card->panel)
        return;
    QPointer<CaptureCardController> self(this);
    std::weak_ptr<Card> weak = card;
    auto with = [self, weak](auto action) {
        return [self, weak, action](auto... arguments) {
            const auto card = weak.lock();
            if (self && card)
                action(*self, card, arguments...);
        };
    };
    CaptureCardView::Callbacks callbacks;
    callbacks.onHoverChange = with([](CaptureCardController& c, const std::shared_ptr<Card>& card,
                                      bool hovered) { c.setHovered(hovered, card); });
    callbacks.onDismiss =
        with([](CaptureCardController& c, const std::shared_ptr<Card>& card) { c.remove(card, true); });
    callbacks.onSwipe = with([](CaptureCardController& c, const std::shared_ptr<Card>& card, double offset) {
        c.swipe(card, offset);
    });
    callbacks.onSwipeEnd = with([](CaptureCardController& c, const std::shared_ptr<Card>& card, double offset,
                                   double velocity) { c.endSwipe(card, offset, velocity); });
    callbacks.onSwipeCancel =
        with([](CaptureCardController& c, const std::shared_ptr<Card>& card) { c.cancelSwipe(card); });

    auto* view = new CaptureCardView(item, currentCorner_, std::move(callbacks), audioPreview_);
    AnnotationTooltip::attach(view, tooltip_);
    const bool dark = settings.appearanceMode == AppearanceMode::system
                          ? SystemAppearance::isDark()
                          : settings.appearanceMode == AppearanceMode::dark;
    PanelTheme::write(view, PanelTheme{dark, settings.accentColor});
    // Every render starts the view afresh: hover, drag and swipe state begin anew.
    card->panel->setContent(view);
}

std::optional<CaptureCardHandle> CaptureCardController::show(const CaptureCardItem& item,
                                                             const AppSettings& settings,
                                                             std::optional<ScreenDescription> screen) {
    if (!settings.captureCardEnabled)
        return std::nullopt;
    Screens& screens = screens_;
    if (!screen)
        screen = screens.screenOfPointer();
    if (!screen)
        screen = screens.mainScreen();
    const QRectF frame = screen ? screen->visibleFrame : QRectF();

    while (static_cast<int>(cards_.size()) >= maxStack)
        remove(cards_.front(), true);

    auto card = std::make_shared<Card>();
    card->panel = new CaptureCardPanel(chrome_);
    cards_.push_back(card);

    const bool cornerChanged = settings.captureCardCorner != currentCorner_;
    currentScreen_ = screen;
    currentCorner_ = settings.captureCardCorner;
    // Cards already on screen swipe and fly out by the corner they are drawn for: when
    // the corner changed, they are drawn again for the new one before they move there.
    if (cornerChanged)
        for (const auto& older : cards_)
            if (older != card && older->item)
                render(*older->item, older, settings);
    render(item, card, settings);

    const QPointF origin = stackedOrigin(static_cast<int>(cards_.size()) - 1, static_cast<int>(cards_.size()),
                                         currentCorner_, frame);
    card->restingOrigin = origin;
    CaptureCardPanel* panel = card->panel.data();
    panel->setOpacity(0);
    panel->setContentOrigin(QPointF(origin.x() + CaptureCardCorners::slideInDX(currentCorner_), origin.y()));
    panel->showInFront();

    CardMotion::fade(*card, 1, slideInSeconds, QEasingCurve::OutCubic);
    CardMotion::move(*card, origin, slideInSeconds, QEasingCurve::OutCubic);
    layout(currentCorner_, frame, true);
    scheduleAutoHide(card, static_cast<double>(settings.captureCardDismissSeconds));

    CaptureCardHandle handle;
    handle.controller_ = this;
    handle.card_ = card;
    return handle;
}

void CaptureCardController::layout(CaptureCardCorner corner, const QRectF& frame, bool animated) {
    const int count = static_cast<int>(cards_.size());
    for (int i = 0; i < count; ++i) {
        Card& card = *cards_[static_cast<size_t>(i)];
        const QPointF origin = stackedOrigin(i, count, corner, frame);
        card.restingOrigin = origin;
        CardMotion::move(card, origin, animated ? layoutSeconds : 0, QEasingCurve::OutCubic);
    }
}

void CaptureCardController::scheduleAutoHide(const std::shared_ptr<Card>& card, double seconds) {
    card->timer.cancel();
    card->timer = ScheduledWork();
    card->duration = seconds;
    if (seconds <= 0)
        return;
    QPointer<CaptureCardController> self(this);
    std::weak_ptr<Card> weak = card;
    card->timer = scheduler_.schedule(seconds, [self, weak] {
        const auto card = weak.lock();
        if (self && card)
            self->remove(card, true);
    });
}

void CaptureCardController::remove(std::shared_ptr<Card> card, bool animated) {
    card->timer.cancel();
    card->timer = ScheduledWork();
    const auto it = std::find(cards_.begin(), cards_.end(), card);
    if (it != cards_.end())
        cards_.erase(it);
    card->leaveStack();
    if (animated) {
        // The fade's completion keeps the card until its panel is gone.
        std::shared_ptr<Card> keep = card;
        CardMotion::fade(*card, 0, fadeOutSeconds, QEasingCurve::InOutQuad, [keep]() mutable {
            if (keep->panel) {
                keep->panel->hideFromScreen();
                keep->panel->setContent(nullptr);
            }
            // The panel goes with the card.
            keep.reset();
        });
    } else if (card->panel) {
        card->panel->hideFromScreen();
        card->panel->setContent(nullptr);
    }
    if (const auto frame = stackVisibleFrame())
        layout(currentCorner_, *frame, animated);
}

std::optional<QRectF> CaptureCardController::stackVisibleFrame() const {
    Screens& screens = screens_;
    const QList<ScreenDescription> all = screens.screens();
    std::optional<QRectF> stackScreen;
    if (currentScreen_)
        for (const ScreenDescription& screen : all)
            if (sameScreen(screen, *currentScreen_))
                stackScreen = screen.visibleFrame;
    std::optional<QRectF> survivor;
    if (!cards_.empty() && cards_.front()->panel) {
        const QRectF frame(cards_.front()->panel->contentOrigin(), CaptureCardMetrics::size);
        if (const auto screen = screens.screenIntersecting(frame))
            survivor = screen->visibleFrame;
    }
    std::optional<QRectF> fallback;
    if (const auto main = screens.mainScreen())
        fallback = main->visibleFrame;
    return captureStackFrame(stackScreen, survivor, fallback);
}

void CaptureCardController::setHovered(bool hovered, const std::shared_ptr<Card>& card) {
    card->isHovered = hovered;
    if (card->duration <= 0)
        return;
    if (hovered) {
        card->timer.cancel();
        card->timer = ScheduledWork();
    } else {
        scheduleAutoHide(card, card->duration);
    }
}

void CaptureCardController::swipe(const std::shared_ptr<Card>& card, double offset) {
    if (!contains(card) || !card->panel)
        return;
    CardMotion::move(*card, QPointF(card->restingOrigin.x() + offset, card->restingOrigin.y()), 0, {});
    if (card->opacityAnimation)
        card->opacityAnimation->stop();
    card->panel->setOpacity(FloatingPanel::translucencyAvailable() ? CaptureCardDrag::opacity(offset) : 1.0);
    // A card held off its slot never hides by itself.
    card->timer.cancel();
    card->timer = ScheduledWork();
}

void CaptureCardController::endSwipe(const std::shared_ptr<Card>& card, double offset, double velocity) {
    if (!contains(card) || !card->panel)
        return;
    if (!CaptureCardDrag::commits(offset, velocity, currentCorner_)) {
        springBack(card);
        return;
    }
    const double target =
        offset + CaptureCardMetrics::size.width() * CaptureCardCorners::outwardX(currentCorner_);
    const double seconds = CaptureCardDrag::escapeDuration(velocity);
    QPointer<CaptureCardController> self(this);
    std::weak_ptr<Card> weak = card;
    CardMotion::fade(*card, 0, seconds, QEasingCurve::InCubic);
    CardMotion::move(*card, QPointF(card->restingOrigin.x() + target, card->restingOrigin.y()), seconds,
                     QEasingCurve::InCubic, [self, weak] {
                         const auto card = weak.lock();
                         if (self && card)
                             self->remove(card, false);
                     });
}

void CaptureCardController::cancelSwipe(const std::shared_ptr<Card>& card) {
    if (!contains(card))
        return;
    springBack(card);
}

void CaptureCardController::springBack(const std::shared_ptr<Card>& card) {
    QPointer<CaptureCardController> self(this);
    std::weak_ptr<Card> weak = card;
    CardMotion::fade(*card, 1, springBackSeconds, QEasingCurve::OutCubic);
    CardMotion::move(*card, card->restingOrigin, springBackSeconds, QEasingCurve::OutCubic, [self, weak] {
        const auto card = weak.lock();
        if (!self || !card)
            return;
        // Under a resting pointer the countdown waits until the pointer leaves.
        if (card->isHovered && card->duration > 0)
            return;
        self->scheduleAutoHide(card, card->duration);
    });
}

void CaptureCardController::dismiss(bool animated) {
    const auto cards = cards_;
    for (const auto& card : cards)
        remove(card, animated);
}
