#include "core/clips/ScrollbarStylePolicy.h"

ScrollbarStylePolicy::Decision ScrollbarStylePolicy::decide(const std::optional<QString>& globalSetting) {
    if (globalSetting && *globalSetting == always)
        return Decision::clear();
    return Decision::set(whenScrolling);
}
