#include "clipboard/SensitiveFilter.h"

#include "platform/ClipboardTypes.h"

bool SensitiveFilter::allows(const QStringList& utis, const std::optional<QString>& sourceApplicationID,
                             const std::optional<QString>& activeApplicationID, const CaptureConfig& config) {
    for (const QString& uti : utis)
        if (ClipboardTypes::doNotRecordMarkers().contains(uti))
            return false;
    if (!config.allowsCaptureFromApplicationID(sourceApplicationID))
        return false;
    if (config.mode == CaptureConfig::Mode::whitelist || !activeApplicationID)
        return true;
    if (sourceApplicationID && *sourceApplicationID == *activeApplicationID)
        return true;
    // Copied while a blocked application was in front, whatever the source marker says.
    return config.allowsCaptureFromApplicationID(activeApplicationID);
}
