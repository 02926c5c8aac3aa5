#pragma once
// The region translation controller over real cards: one panel and model per card, kept
// or transient, placed away from the cards already open, closed by an outside click
// (transient ones), by their own close, or all at once. The app owns the one instance.
#include "platform/PointerEvent.h"
#include "translationcard/RegionTranslating.h"
#include "translationcard/TranslationResultModel.h"

#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

struct AppSettings;
class GlobalPointerEvents;
class LiveAppSettings;
class PanelWindows;
class PinchGestureRouter;
class Screens;
class TranslationResultPanel;

class TranslationCardController final : public QObject, public RegionTranslating {
    Q_OBJECT
public:
    struct Services {
        TranslationCardServices cards;
        PanelWindows& windows;
        const Screens& screens;
        GlobalPointerEvents& pointer;
        // Restyles the open cards on every change; none keeps the first theme.
        LiveAppSettings* settings = nullptr;
        // Fills a new panel with its content; none: the card view.
        std::function<QWidget*(TranslationResultPanel&)> makeContent;
        // Hands pinches to the cards; none leaves pinches doing nothing.
        PinchGestureRouter* pinches = nullptr;
    };

    explicit TranslationCardController(Services services, QObject* parent = nullptr);
    ~TranslationCardController() override;

    void dismissTransient() override;
    void dismissAll() override;
    bool isPresenting() const override;
    void present(const QImage& image, const QRectF& screenRect, const Actions& actions) override;
    bool present(const QString& source, const QString& translation, const TranslationLanguagePair& pair,
                 const QString& engine) override;

    // The open cards' panels, oldest first.
    QList<TranslationResultPanel*> panels() const;
    bool hasOutsideClickMonitor() const { return static_cast<bool>(outsideClickMonitor_); }
    // The theme of the settings' appearance and accent.
    static PanelTheme themeOf(const AppSettings& settings);

private:
    struct Card {
        std::unique_ptr<TranslationResultPanel> panel;
        std::unique_ptr<TranslationResultModel> model;
    };

    void install(std::unique_ptr<TranslationResultModel> model, const QRectF& near, bool start);
    void close(TranslationResultPanel* panel);
    void takeDown(Card& card);
    void restackTransient();
    void outsideClick(const PointerEvent& event);
    void installOutsideClickMonitorIfNeeded();
    void removeOutsideClickMonitor();
    void reapplyTheme(const AppSettings& settings);

    Services services_;
    std::vector<Card> cards_;
    std::unique_ptr<PointerMonitorToken> outsideClickMonitor_;
    std::shared_ptr<void> settingsObservation_;
};
