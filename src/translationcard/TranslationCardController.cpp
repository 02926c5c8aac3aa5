#include "translationcard/TranslationCardController.h"

#include "platform/GlobalPointerEvents.h"
#include "platform/PanelWindows.h"
#include "platform/Screens.h"
#include "shared/appearance/AppearanceChoices.h"
#include "shared/settings/AppSettings.h"
#include "shared/settings/LiveAppSettings.h"
#include "translationcard/TranslationResultPanel.h"
#include "translationcard/TranslationResultView.h"

#include <QApplication>
#include <algorithm>

TranslationCardController::TranslationCardController(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {
    if (services_.settings) {
        QPointer<TranslationCardController> self(this);
        settingsObservation_ = services_.settings->observe([self](const AppSettings& settings) {
            if (self)
                self->reapplyTheme(settings);
        });
        services_.cards.theme = [settings = services_.settings] { return themeOf(settings->settings()); };
    }
}

TranslationCardController::~TranslationCardController() {
    dismissAll();
}

PanelTheme TranslationCardController::themeOf(const AppSettings& settings) {
    const bool dark = settings.appearanceMode == AppearanceMode::system
                          ? SystemAppearance::isDark()
                          : settings.appearanceMode == AppearanceMode::dark;
    return PanelTheme{dark, settings.accentColor};
}

void TranslationCardController::present(const QImage& image, const QRectF& screenRect,
                                        const Actions& actions) {
    dismissTransient();
    install(std::make_unique<TranslationResultModel>(services_.cards, image, screenRect, actions), screenRect,
            true);
}

bool TranslationCardController::present(const QString& source, const QString& translation,
                                        const TranslationLanguagePair& pair, const QString& engine) {
    const std::optional<Actions> actions = hostActions ? hostActions() : std::nullopt;
    if (!actions)
        return false;
    const QRectF near(services_.screens.pointerLocation(), QSizeF(1, 1));
    auto model = std::make_unique<TranslationResultModel>(services_.cards, source, translation, pair, engine,
                                                          near, *actions);
    model->setKeptOnScreen(true);
    install(std::move(model), near, false);
    return true;
}

void TranslationCardController::install(std::unique_ptr<TranslationResultModel> model, const QRectF& near,
                                        bool start) {
    auto panel = std::make_unique<TranslationResultPanel>(*model, services_.windows, services_.screens,
                                                          services_.pinches);
    TranslationResultPanel* raw = panel.get();
    QPointer<TranslationCardController> self(this);
    QPointer<TranslationResultPanel> weakPanel(raw);
    model->onDismiss = [self, weakPanel] {
        if (self && weakPanel)
            self->close(weakPanel.data());
    };
    model->onKeptOnScreenChanged = [self, weakPanel](bool kept) {
        if (!weakPanel)
            return;
        weakPanel->applyKeptState(kept);
        if (self)
            self->restackTransient();
    };
    if (services_.makeContent) {
        raw->setContent(services_.makeContent(*raw));
    } else {
        raw->setContent(
            new TranslationResultView(*model, TranslationResultView::Services::of(services_.cards)));
    }
    QList<QRectF> occupied;
    for (const Card& card : cards_)
        occupied.append(card.panel->frameInScreen());
    raw->place(near, occupied);
    TranslationResultModel* rawModel = model.get();
    cards_.push_back({std::move(panel), std::move(model)});
    services_.windows.showInFront(*raw);
    raw->applyKeptState(rawModel->isKeptOnScreen());
    restackTransient();
    services_.windows.activate(*raw);
    raw->startListeningForPinch();
    installOutsideClickMonitorIfNeeded();
    if (start)
        rawModel->start();
}

void TranslationCardController::restackTransient() {
    // X11 has one layer above ordinary windows: transient cards go in front of kept ones.
    for (const Card& card : cards_) {
        if (!card.model->isKeptOnScreen() && card.panel->isVisible())
            services_.windows.showInFront(*card.panel);
    }
}

void TranslationCardController::takeDown(Card& card) {
    card.model->cancel();
    card.panel->stopListeningForPinch();
    services_.windows.hideFromScreen(*card.panel);
}

void TranslationCardController::close(TranslationResultPanel* panel) {
    const auto found = std::find_if(cards_.begin(), cards_.end(),
                                    [panel](const Card& card) { return card.panel.get() == panel; });
    if (found == cards_.end())
        return;
    takeDown(*found);
    // The panel may be closing from inside its own event handler: delete it later.
    Card card = std::move(*found);
    cards_.erase(found);
    card.panel.release()->deleteLater();
    card.model.release()->deleteLater();
    if (cards_.empty())
        removeOutsideClickMonitor();
}

void TranslationCardController::dismissTransient() {
    std::vector<Card> closing;
    for (auto it = cards_.begin(); it != cards_.end();) {
        if (it->model->isKeptOnScreen()) {
            ++it;
            continue;
        }
        closing.push_back(std::move(*it));
        it = cards_.erase(it);
    }
    if (closing.empty())
        return;
    for (Card& card : closing) {
        takeDown(card);
        card.panel.release()->deleteLater();
        card.model.release()->deleteLater();
    }
    if (cards_.empty())
        removeOutsideClickMonitor();
}

void TranslationCardController::dismissAll() {
    for (Card& card : cards_) {
        takeDown(card);
        card.panel.release()->deleteLater();
        card.model.release()->deleteLater();
    }
    cards_.clear();
    removeOutsideClickMonitor();
}

bool TranslationCardController::isPresenting() const {
    return std::any_of(cards_.begin(), cards_.end(),
                       [](const Card& card) { return !card.model->isKeptOnScreen(); });
}

QList<TranslationResultPanel*> TranslationCardController::panels() const {
    QList<TranslationResultPanel*> list;
    for (const Card& card : cards_)
        list.append(card.panel.get());
    return list;
}

void TranslationCardController::installOutsideClickMonitorIfNeeded() {
    if (outsideClickMonitor_)
        return;
    QPointer<TranslationCardController> self(this);
    outsideClickMonitor_ =
        services_.pointer.addGlobalMonitor(PointerEventMask::leftMouseDown | PointerEventMask::rightMouseDown,
                                           [self](const PointerEvent& event) {
                                               if (self)
                                                   self->outsideClick(event);
                                           });
}

void TranslationCardController::removeOutsideClickMonitor() {
    outsideClickMonitor_.reset();
}

void TranslationCardController::outsideClick(const PointerEvent& event) {
    // The raw presses include clicks on our own windows: a click over any visible window
    // of ours, kept cards too, dismisses nothing.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        if (services_.screens.fromQt(QRectF(window->frameGeometry())).contains(event.location))
            return;
    }
    dismissTransient();
}

void TranslationCardController::reapplyTheme(const AppSettings& settings) {
    const PanelTheme theme = themeOf(settings);
    for (Card& card : cards_) {
        card.model->setTheme(theme);
        card.panel->update();
    }
}
