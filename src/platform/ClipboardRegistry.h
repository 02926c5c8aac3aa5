#pragma once
// The general pasteboard is one of the platform services.
#include "platform/Platform.h"
