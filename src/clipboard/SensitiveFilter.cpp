#include "clipboard/SensitiveFilter.h"

#include "platform/ClipboardTypes.h"

bool SensitiveFilter::allows(const QStringList& utis, const std::optional<QString>& sourceBundleID,
                             const std::optional<QString>& frontmostBundleID, const CaptureConfig& config) {
    for (const QString& uti : utis)
        if (ClipboardTypes::doNotRecordMarkers().contains(uti))
            return false;
    if (!config.allowsCaptureFromBundleID(sourceBundleID))
        return false;
    if (config.mode == CaptureConfig::Mode::whitelist || !frontmostBundleID)
        return true;
    if (sourceBundleID && *sourceBundleID == *frontmostBundleID)
        return true;
    // Copied while a blocked application was in front, whatever the source marker says.
    return config.allowsCaptureFromBundleID(frontmostBundleID);
}
