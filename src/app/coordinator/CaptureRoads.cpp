#include "app/coordinator/CaptureRoads.h"

#include "capture/card/CaptureCardPresenter.h"
#include "capture/delivery/CaptureDeliveryPipeline.h"
#include "capture/delivery/CapturedTextRoute.h"
#include "capture/delivery/ScrollCaptureRoute.h"
#include "capture/output/CaptureClipboardWriter.h"
#include "capture/output/CaptureFileWriter.h"
#include "capture/screenshot/ScreenshotDecoration.h"
#include "recognition/TextRecognizing.h"
#include "recording/route/RecordingRoute.h"
#include "stickers/model/StickerPinning.h"
#include "stickers/route/StickerRoute.h"
#include "translationcard/TranslationCardRoute.h"

CaptureRoadServices::CaptureRoadServices() = default;
CaptureRoadServices::CaptureRoadServices(CaptureRoadServices&&) noexcept = default;
CaptureRoadServices& CaptureRoadServices::operator=(CaptureRoadServices&&) noexcept = default;
CaptureRoadServices::~CaptureRoadServices() = default;

CaptureRoads::CaptureRoads() = default;
CaptureRoads::~CaptureRoads() = default;
