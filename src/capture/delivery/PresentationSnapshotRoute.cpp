#include "capture/delivery/PresentationSnapshotRoute.h"

#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "shared/presentation/PresentationControlling.h"

#include <QPointer>

void PresentationSnapshotRoute::wire(PresentationControlling& presentation,
                                     CaptureDeliveryPipeline& pipeline) {
    presentation.onSnapshot = [living = QPointer<CaptureDeliveryPipeline>(&pipeline)](const QByteArray& png) {
        if (living)
            living->deliver(CaptureDeliveryRequest::encoded(png, 1, false));
    };
}
