#pragma once
// The feature pages and search entries this product's settings window shows.
#include "shared/settingsui/SettingsPageContext.h"

SettingsPageRegistry brenzaSettingsPages();
