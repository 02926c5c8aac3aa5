#include "shared/localization/TableFollower.h"

#include "shared/localization/LocalizationManager.h"

#include <memory>

QMetaObject::Connection TableFollower::follow(LocalizationManager* localization, QObject* context,
                                              std::function<void()> retranslate) {
    if (!localization || !context || !retranslate)
        return {};
    auto source = std::make_shared<QString>(localization->tableSource());
    return QObject::connect(localization, &LocalizationManager::languageChanged, context,
                            [localization, source, retranslate = std::move(retranslate)] {
                                QString now = localization->tableSource();
                                if (now == *source)
                                    return;
                                *source = std::move(now);
                                retranslate();
                            });
}
