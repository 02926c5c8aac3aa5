#pragma once
#include <QString>

// What the system lets the program do that privacy settings govern. Each answer
// is asked of the system afresh.
class PrivacyAccess {
public:
    virtual ~PrivacyAccess() = default;
    // The accessibility bus is switched on, so other programs' elements can be read.
    virtual bool isAccessibilityEnabled() const = 0;
    // The screen's pixels can be read.
    virtual bool canReadScreen() const = 0;
    // A sound input can be reached.
    virtual bool hasReachableMicrophone() const = 0;
    // A camera answers.
    virtual bool hasAnsweringCamera() const = 0;
    // The user's files can be read without further consent.
    virtual bool hasFullDiskAccess() const = 0;
    // Leads the user to where a permission is granted; the name says which.
    // Returns false when the system has no such place.
    virtual bool openSettingsPane(const QString& permissionName) = 0;
};
