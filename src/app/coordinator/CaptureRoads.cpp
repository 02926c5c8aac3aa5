#include "app/coordinator/CaptureRoads.h"

#include "app/coordinator/FeatureRoutes.h"
#include "app/coordinator/StickerRoute.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/screenshot/ScreenshotDecoration.h"

CaptureRoads::CaptureRoads() = default;
CaptureRoads::~CaptureRoads() = default;
