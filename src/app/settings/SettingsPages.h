#pragma once
// The feature pages and search entries this product's settings window shows.
#include "shared/settingsui/SettingsPageContext.h"

class PresentationControlling;

// The presentation page tells `presentation` of its changes; it must outlive the window.
SettingsPageRegistry brenzaSettingsPages(PresentationControlling& presentation);
