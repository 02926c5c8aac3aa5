#pragma once
#include <functional>
#include <memory>

class ActivationPolicy;
class FileBookmarks;
class LoginItem;
class PrivacyAccess;
class RunningApplications;
class SoftwareUpdateFramework;

// Backends of the facilities used by diagnostics and system services, chosen like
// those of Platform.h: the Linux backend on first use unless one was installed.
// Installed instances live until replaced; the default ones for the whole process.
namespace Platform {
ActivationPolicy& activationPolicy();
void setActivationPolicy(std::unique_ptr<ActivationPolicy> policy);

LoginItem& loginItem();
void setLoginItem(std::unique_ptr<LoginItem> item);

RunningApplications& runningApplications();
void setRunningApplications(std::unique_ptr<RunningApplications> applications);

PrivacyAccess& privacyAccess();
void setPrivacyAccess(std::unique_ptr<PrivacyAccess> access);

FileBookmarks& fileBookmarks();
void setFileBookmarks(std::unique_ptr<FileBookmarks> bookmarks);

// A new software-update framework; none where the system has none (Linux).
using SoftwareUpdateFrameworkFactory = std::function<std::unique_ptr<SoftwareUpdateFramework>()>;
std::unique_ptr<SoftwareUpdateFramework> makeSoftwareUpdateFramework();
void setSoftwareUpdateFrameworkFactory(SoftwareUpdateFrameworkFactory factory);
} // namespace Platform
