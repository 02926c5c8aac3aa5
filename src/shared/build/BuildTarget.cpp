#include "shared/build/BuildTarget.h"

#include "platform/BuildInfo.h"

#include <QMutex>

const BuildTarget BuildTarget::tovraDirect{BuildProduct::tovra, BuildChannel::direct};
const BuildTarget BuildTarget::tovraAppStore{BuildProduct::tovra, BuildChannel::appStore};
const BuildTarget BuildTarget::brenzaDirect{BuildProduct::brenza, BuildChannel::direct};
const BuildTarget BuildTarget::brenzaAppStore{BuildProduct::brenza, BuildChannel::appStore};
const BuildTarget BuildTarget::yurlaDirect{BuildProduct::yurla, BuildChannel::direct};
const BuildTarget BuildTarget::yurlaAppStore{BuildProduct::yurla, BuildChannel::appStore};

namespace {
QMutex overrideMutex;
std::optional<BuildTarget> overriddenTarget;
} // namespace

QList<BuildTarget> BuildTarget::all() {
    return {tovraDirect, tovraAppStore, brenzaDirect, brenzaAppStore, yurlaDirect, yurlaAppStore};
}

QStringList BuildTarget::nonTovraApplicationIDPrefixes() {
    return {brenzaApplicationIDPrefix, yurlaApplicationIDPrefix};
}

BuildProduct BuildTarget::productForApplicationID(const std::optional<QString>& applicationID) {
    if (!applicationID)
        return BuildProduct::tovra;
    if (applicationID->startsWith(brenzaApplicationIDPrefix, Qt::CaseSensitive))
        return BuildProduct::brenza;
    if (applicationID->startsWith(yurlaApplicationIDPrefix, Qt::CaseSensitive))
        return BuildProduct::yurla;
    return BuildProduct::tovra;
}

BuildTarget BuildTarget::current() {
    {
        QMutexLocker lock(&overrideMutex);
        if (overriddenTarget)
            return *overriddenTarget;
    }
    // Function-local static: decided exactly once, even on concurrent first use.
    static const BuildTarget decided{productForApplicationID(BuildInfo::applicationID()), compiledChannel};
    return decided;
}

void BuildTarget::overrideCurrentForTesting(std::optional<BuildTarget> target) {
    QMutexLocker lock(&overrideMutex);
    overriddenTarget = target;
}

QString BuildTarget::displayName() const {
    switch (product) {
    case BuildProduct::tovra:
        return QStringLiteral("Tovra");
    case BuildProduct::brenza:
        return QStringLiteral("Brenza");
    case BuildProduct::yurla:
        return QStringLiteral("Yurla");
    }
    return {};
}

QString BuildTarget::applicationID() const {
    switch (product) {
    case BuildProduct::tovra:
        return QStringLiteral("app.tovra");
    case BuildProduct::brenza:
        return brenzaApplicationIDPrefix;
    case BuildProduct::yurla:
        return yurlaApplicationIDPrefix;
    }
    return {};
}

QString BuildTarget::captureFolderName() const {
    return displayName();
}

QString BuildTarget::name() const {
    return toRawValue(product) + '-' + toRawValue(channel);
}

QUrl BuildTarget::websiteURL() const {
    switch (product) {
    case BuildProduct::tovra:
        return QUrl(QStringLiteral("https://tovra.app"));
    case BuildProduct::brenza:
        return QUrl(QStringLiteral("https://brenza.tovra.app"));
    case BuildProduct::yurla:
        return QUrl(QStringLiteral("https://yurla.tovra.app"));
    }
    return {};
}

QUrl BuildTarget::privacyPolicyURL() const {
    QUrl url = websiteURL();
    url.setPath(channel == BuildChannel::direct ? QStringLiteral("/privacy")
                                                : QStringLiteral("/app-store-privacy"));
    return url;
}
