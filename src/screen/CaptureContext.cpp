#include "screen/CaptureContext.h"

TranslateRowServices* CaptureContext::translateRow() const {
    return translation ? translation().translateRow : nullptr;
}
