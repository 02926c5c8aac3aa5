#pragma once
#include <QObject>
#include <QString>

// One running copy of the program per login. The first start holds a name on the
// session bus; a later start asks the holder to show itself and ends, so that one copy
// grabs the hot keys and writes the settings, library and history. Main thread.
class SessionInstance : public QObject {
    Q_OBJECT
public:
    enum class Claim {
        // This process holds the name: it is the session's copy.
        first,
        // Another process holds the name and was asked to show itself.
        handedOver,
        // Another process holds the name and did not answer in time.
        holderSilent,
        // No session bus (or it refused the name): this copy runs unguarded.
        unavailable,
    };

    using QObject::QObject;

    // Takes `name` (a bus name such as "app.tovra.brenza") for this process, or hands the
    // start over to the process that holds it. Usable before the application object exists;
    // requests arrive once its event loop runs.
    virtual Claim claim(const QString& name) = 0;

signals:
    // A later start of the program asked this copy to show itself.
    void activationRequested();
};
