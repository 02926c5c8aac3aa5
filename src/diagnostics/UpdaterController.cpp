#include "diagnostics/UpdaterController.h"

#include "platform/PlatformServices.h"
#include "shared/build/BuildTarget.h"

#include <QFileInfo>

UpdaterController::UpdaterController(std::unique_ptr<SoftwareUpdateFramework> framework, QObject* parent)
    : QObject(parent), controller_(std::move(framework)) {
    controller_->start(uiActivator_);
    controller_->setAutomaticallyDownloadsUpdates(true);
    // The closures hold the wrapper weakly: nothing happens once it is gone.
    const QPointer<UpdaterController> self(this);
    uiActivator_.onWillPresentUI = [self] {
        if (self && self->willPresentUpdateUI)
            self->willPresentUpdateUI();
    };
    uiActivator_.onDidFinishUI = [self] {
        if (self && self->didFinishUpdateUI)
            self->didFinishUpdateUI();
    };
    uiActivator_.onDidFindUpdate = [self](const QString& version) {
        if (self)
            self->setAvailableVersion(version);
    };
    uiActivator_.onScheduledUpdateState = [self](const QString& version, bool ready) {
        if (!self)
            return;
        self->setAvailableVersion(version);
        if (ready)
            self->setUpdateReadyToInstall(true);
    };
    uiActivator_.onNoUpdate = [self] {
        if (!self)
            return;
        self->setAvailableVersion(std::nullopt);
        self->setUpdateReadyToInstall(false);
    };
    setCanCheckForUpdates(controller_->canCheckForUpdates());
    canCheckObservation_ = controller_->observeCanCheckForUpdates([self] {
        if (self)
            self->setCanCheckForUpdates(self->controller_->canCheckForUpdates());
    });
}

UpdaterController::~UpdaterController() {
    // The observation goes first: it refers to the framework.
    canCheckObservation_.reset();
    controller_.reset();
}

bool UpdaterController::isSupported(const QString& bundleURL, bool isLocalBuild) {
    return BuildTarget::current().softwareUpdatesEnabled() &&
           QFileInfo(bundleURL).suffix() == QLatin1String("app") && !isLocalBuild;
}

bool UpdaterController::localBuildFlag(const QVariant& value) {
    return value.typeId() == QMetaType::Bool && value.toBool();
}

bool UpdaterController::isSupported(const QString& bundleURL) {
    // This build's facts carry no local-build mark.
    return isSupported(bundleURL, false);
}

std::unique_ptr<UpdaterController> UpdaterController::makeIfSupported(const QString& bundleURL) {
    if (!isSupported(bundleURL))
        return nullptr;
    std::unique_ptr<SoftwareUpdateFramework> framework = Platform::makeSoftwareUpdateFramework();
    if (!framework)
        return nullptr;
    return std::make_unique<UpdaterController>(std::move(framework));
}

void UpdaterController::checkForUpdates() {
    if (willPresentUpdateUI)
        willPresentUpdateUI();
    controller_->checkForUpdates();
}

void UpdaterController::checkForUpdatesInBackgroundIfEnabled() {
    if (controller_->automaticallyChecksForUpdates())
        controller_->checkForUpdatesInBackground();
}

bool UpdaterController::automaticallyChecksForUpdates() const {
    return controller_->automaticallyChecksForUpdates();
}

void UpdaterController::setAutomaticallyChecksForUpdates(bool enabled) {
    controller_->setAutomaticallyChecksForUpdates(enabled);
    emit automaticallyChecksForUpdatesChanged();
}

std::optional<QDateTime> UpdaterController::lastUpdateCheckDate() const {
    return controller_->lastUpdateCheckDate();
}

void UpdaterController::setCanCheckForUpdates(bool value) {
    if (canCheckForUpdates_ == value)
        return;
    canCheckForUpdates_ = value;
    emit canCheckForUpdatesChanged();
}

void UpdaterController::setAvailableVersion(std::optional<QString> value) {
    if (availableVersion_ == value)
        return;
    availableVersion_ = std::move(value);
    emit availableVersionChanged();
}

void UpdaterController::setUpdateReadyToInstall(bool value) {
    if (updateReadyToInstall_ == value)
        return;
    updateReadyToInstall_ = value;
    emit updateReadyToInstallChanged();
}
