#include "shared/ui/ScrollbarStylePolicy.h"

ScrollbarStylePolicy::Decision ScrollbarStylePolicy::decide(const std::optional<QString>& globalSetting) {
    if (globalSetting && *globalSetting == QLatin1String("Always"))
        return Decision::clear();
    return Decision::set(QStringLiteral("WhenScrolling"));
}
