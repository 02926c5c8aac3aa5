#pragma once
// The selection overlay with all its parts, for the overlay that makes and wires them (and
// for tests); a part includes only the parts it is given.
#include "capture/screenshot/OverlayCompletion.h"
#include "capture/screenshot/OverlayCompositeLayers.h"
#include "capture/screenshot/OverlayComposites.h"
#include "capture/screenshot/OverlayDrawing.h"
#include "capture/screenshot/OverlayElementMode.h"
#include "capture/screenshot/OverlayGestures.h"
#include "capture/screenshot/OverlayHintPanel.h"
#include "capture/screenshot/OverlayKeyboard.h"
#include "capture/screenshot/OverlayLoupe.h"
#include "capture/screenshot/OverlayRecordArming.h"
#include "capture/screenshot/OverlayRegionChrome.h"
#include "capture/screenshot/OverlayTextCapture.h"
#include "capture/screenshot/OverlayToolbarPlacement.h"
#include "capture/screenshot/OverlayWindowList.h"
#include "capture/screenshot/OverlayWindowPicking.h"
#include "capture/screenshot/ScreenshotOverlayView.h"
