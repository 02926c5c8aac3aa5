#pragma once
// The feature pages and search entries this product's settings window shows.
#include "shared/settingsui/SettingsPageContext.h"

#include <QFuture>
#include <functional>

class PresentationControlling;

// The presentation page tells `presentation` of its changes; it must outlive the window.
SettingsPageRegistry brenzaSettingsPages(PresentationControlling& presentation,
                                         std::function<QFuture<bool>()> cameraCheck = {});
