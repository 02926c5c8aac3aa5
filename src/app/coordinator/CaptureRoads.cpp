#include "app/coordinator/CaptureRoads.h"

#include "app/coordinator/FeatureRoutes.h"
#include "app/coordinator/StickerRoute.h"
#include "capture/card/CaptureCardPresenter.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "recognition/TextRecognizing.h"
#include "stickers/model/StickerPinning.h"

CaptureRoadServices::CaptureRoadServices() = default;
CaptureRoadServices::CaptureRoadServices(CaptureRoadServices&&) noexcept = default;
CaptureRoadServices& CaptureRoadServices::operator=(CaptureRoadServices&&) noexcept = default;
CaptureRoadServices::~CaptureRoadServices() = default;

CaptureRoads::CaptureRoads() = default;
CaptureRoads::~CaptureRoads() = default;
