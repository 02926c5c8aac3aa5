#pragma once
#include "capture/delivery/CaptureDeliveryRequest.h"

// Where a finished capture is handed to be delivered.
class CaptureDelivering {
public:
    virtual ~CaptureDelivering() = default;
    virtual void deliver(const CaptureDeliveryRequest& request) = 0;
};
