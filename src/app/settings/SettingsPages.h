#pragma once
// The feature pages and search entries this product's settings window shows.
#include "shared/settingsui/SettingsPageContext.h"
#include "translationcard/SettingsTranslationPage.h"

#include <QFuture>
#include <functional>

class PresentationControlling;

// The presentation page tells `presentation` of its changes; it must outlive the window.
// The translation page is listed when its services are given.
SettingsPageRegistry brenzaSettingsPages(PresentationControlling& presentation,
                                         std::function<QFuture<bool>()> cameraCheck = {},
                                         std::function<TranslationSettingsServices()> translation = {});
