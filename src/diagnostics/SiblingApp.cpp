#include "diagnostics/SiblingApp.h"

#include "diagnostics/ApplicationInfo.h"
#include "platform/PlatformServices.h"
#include "platform/RunningApplications.h"
#include "shared/build/BuildTarget.h"
#include "shared/settings/AppSettings.h"

namespace {

const QString tovraIdentifier = QStringLiteral("app.tovra");

bool equalsOrExtends(const QString& identifier, const QString& prefix) {
    return identifier == prefix || identifier.startsWith(prefix + '.', Qt::CaseSensitive);
}

} // namespace

QString SiblingApp::applicationID() {
    return BuildTarget::current().product == BuildProduct::tovra ? BuildTarget::brenzaApplicationIDPrefix
                                                                 : tovraIdentifier;
}

QString SiblingApp::displayName() {
    return BuildTarget::current().product == BuildProduct::tovra ? QStringLiteral("Brenza")
                                                                 : QStringLiteral("Tovra");
}

bool SiblingApp::isRunning() {
    const QString sibling = applicationID();
    const std::optional<QString> own = ApplicationInfo::current().identifier;
    for (const QString& identifier : Platform::runningApplications().applicationIDs()) {
        if (identifier.isEmpty() || (own && identifier == *own))
            continue;
        if (matches(identifier, sibling))
            return true;
    }
    return false;
}

bool SiblingApp::matches(const QString& identifier, const QString& siblingPrefix) {
    if (!equalsOrExtends(identifier, siblingPrefix))
        return false;
    if (siblingPrefix != tovraIdentifier)
        return true;
    // The clipboard product's identifier begins the other products' identifiers too.
    for (const QString& other : BuildTarget::nonTovraApplicationIDPrefixes())
        if (equalsOrExtends(identifier, other))
            return false;
    return true;
}

bool SiblingApp::shouldYieldCapture(const AppSettings& settings) {
    return BuildTarget::current().product == BuildProduct::tovra && settings.captureHandledBySiblingApp;
}
