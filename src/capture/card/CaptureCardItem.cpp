#include "capture/card/CaptureCardItem.h"

CaptureCardItem CaptureCardItem::addingCopyText(Action copyText, Action translate) const {
    CaptureCardItem copy = *this;
    copy.onCopyText = std::move(copyText);
    copy.onTranslate = std::move(translate);
    copy.waveform.clear();
    copy.duration = 0;
    return copy;
}
