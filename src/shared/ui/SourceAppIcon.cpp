#include "shared/ui/SourceAppIcon.h"

#include "platform/ApplicationIcons.h"

std::optional<QIcon> SourceAppIcon::image(const SourceApp& app) {
    if (!app.applicationID)
        return std::nullopt;
    ApplicationIcons& icons = Platform::applicationIcons();
    const auto path = icons.applicationPath(*app.applicationID);
    if (!path)
        return std::nullopt;
    return icons.iconForFile(*path);
}
