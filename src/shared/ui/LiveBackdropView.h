#pragma once
// The board behind live ink, covering the surface it is placed on. It only paints: the
// pointer passes through it to what lies below.
#include "shared/ui/LiveAnnotationBackdrop.h"

#include <QWidget>
#include <functional>

class LiveBackdropView : public QWidget {
public:
    explicit LiveBackdropView(QWidget* parent = nullptr);

    // Paints the board at once (no fade). Clear until the first board is applied.
    void apply(LiveAnnotationBackdrop backdrop);
    LiveAnnotationBackdrop backdrop() const { return backdrop_; }
    // Without a compositing manager a translucent board cannot show: the dim board paints
    // nothing then (logged once), the opaque boards paint as ever.
    void setTranslucencyAvailable(bool available);
    // Told when the board starts or stops hiding the screen completely (the panel fills its
    // shape then).
    std::function<void(bool opaque)> onOpaqueChange;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LiveAnnotationBackdrop backdrop_ = LiveAnnotationBackdrop::none;
    bool translucent_ = true;
};
