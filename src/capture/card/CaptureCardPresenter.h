#pragma once
#include "capture/card/CaptureCardActions.h"
#include "capture/output/CaptureDelivery.h"
#include "platform/Screens.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class CaptureCardController;
class CaptureCardHandle;
class TextRecognizing;
struct AppSettings;

// What the presenter works with besides the card's actions, given by the composition root.
struct CaptureCardPresenterServices {
    const Screens* screens = nullptr;
    CaptureCardController* cards = nullptr;
    // Recognises the text of screenshots for their cards' copy-text action.
    std::shared_ptr<TextRecognizing> textRecognizer;
    // A movie's first frame as PNG inside a square of the pixels; any thread.
    std::function<std::optional<QImage>(const QString& path, int maxPixel)> movieFirstFrame;
    // Read at each delivery.
    std::function<AppSettings()> settings;
};

// The card of each delivery, when cards are on and a picture can be made: the picture is
// made on a worker, the card shows when it is back, and a screenshot small enough then has
// its text recognised for the card's copy-text action. Main thread.
class CaptureCardPresenter final : public QObject {
    Q_OBJECT
public:
    static constexpr int movieFramePixels = 512;

    CaptureCardPresenter(CaptureCardPresenterServices services, CaptureCardActions actions);
    ~CaptureCardPresenter() override;

    void present(const CaptureDelivery& delivery);
    const CaptureCardActions& actions() const { return actions_; }

    // The first screen, in the system's order, that the source rectangle touches.
    static std::optional<ScreenDescription> screenForCard(const Screens& screens,
                                                          const CaptureDelivery& delivery);

private:
    void show(const CaptureDelivery& delivery, const std::optional<QImage>& picture,
              const AppSettings& settings);
    void recognizeText(const CaptureDelivery& delivery, const CaptureCardItem& item,
                       const CaptureCardHandle& handle, const AppSettings& settings);

    CaptureCardPresenterServices services_;
    CaptureCardActions actions_;
};
