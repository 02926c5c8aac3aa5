#pragma once
// A delivery that keeps what it is asked to deliver.
#include "capture/delivery/CaptureDelivering.h"

#include <QList>

class DeliveryRequestLog final : public CaptureDelivering {
public:
    QList<CaptureDeliveryRequest> requests;
    void deliver(const CaptureDeliveryRequest& request) override { requests << request; }
};
