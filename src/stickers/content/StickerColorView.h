#pragma once
// The content view of colour stickers: the colours in a grid of up to six columns, each
// swatch with its name and hexadecimal code (and, for a single colour, its rgb and hsl
// forms) in a label colour that reads on it, translucent colours over a checkerboard.
// The card layer over the grid moves and resizes the sticker; a click on a swatch copies
// its code and shows "Copied" there for 1.1 seconds.
#include "platform/Scheduler.h"
#include "stickers/content/StickerContentView.h"
#include "stickers/model/StickerColor.h"

#include <optional>

class Clipboard;
class StickerCardInputLayer;
struct StickerContentContext;

class StickerColorView final : public StickerContentView {
    Q_OBJECT
public:
    static constexpr double copiedLabelSeconds = 1.1;

    StickerColorView(const StickerColorPayload& payload, StickerSessionController& session,
                     StickerContentCallbacks callbacks, const StickerContentContext& context,
                     QWidget* parent = nullptr);
    ~StickerColorView() override;

    const StickerColorPayload& payload() const { return payload_; }
    StickerCardInputLayer* interactionLayer() const { return layer_; }
    // The swatch showing the copied label, if any.
    std::optional<int> copiedIndex() const { return copiedIndex_; }
    // Copies the code of the swatch under a point of the grid (y upwards from its bottom).
    void copyAt(const QPointF& point, const QSizeF& size);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    StickerColorPayload payload_;
    Scheduler& scheduler_;
    Clipboard& clipboard_;
    StickerCardInputLayer* layer_ = nullptr;
    std::optional<int> copiedIndex_;
    ScheduledWork clearCopied_;
};
