#pragma once
// A modal alert: a message, a line of detail and buttons; the caller waits for the
// user's answer. Main thread.
#include <QString>
#include <QStringList>

struct AlertContent {
    QString message;
    QString informativeText;
    // First the default button, then the others, left to right as read.
    QStringList buttons;

    bool operator==(const AlertContent&) const = default;
};

class ModalAlert {
public:
    virtual ~ModalAlert() = default;
    // Shows the alert and returns the index of the chosen button; -1 when it was closed
    // without one.
    virtual int run(const AlertContent& content) = 0;
};
