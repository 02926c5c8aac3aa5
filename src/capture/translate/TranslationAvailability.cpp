#include "translation/TranslationAvailability.h"

#include "capture/toolbar/TranslateRowServices.h"

namespace {

class ConfiguredEngines final : public TranslationAvailability {
public:
    bool isAvailable() override { return TranslateRowServices::system().isAvailable(); }
    QString unavailableReasonKey() override { return TranslateRowServices::system().unavailableReasonKey(); }
};

} // namespace

TranslationAvailability& TranslationAvailability::system() {
    static ConfiguredEngines availability;
    return availability;
}
