#pragma once
// A modal alert: a message, a line of detail and buttons; the caller waits for the
// user's answer. Main thread.
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

struct AlertContent {
    QString message;
    QString informativeText;
    // First the default button, then the others, left to right as read.
    QStringList buttons;
    // The title of a check box under the text ("Don't ask again"); empty: none.
    QString checkBoxTitle;

    bool operator==(const AlertContent&) const = default;
};

struct AlertAnswer {
    // The index of the chosen button; -1 when the alert was closed without one.
    int button = -1;
    bool checkBoxTicked = false;

    bool operator==(const AlertAnswer&) const = default;
};

class ModalAlert {
public:
    virtual ~ModalAlert() = default;
    // Shows the alert and returns the index of the chosen button; -1 when it was closed
    // without one.
    virtual int run(const AlertContent& content) = 0;
    // With a window: a form modal to that window only, answered later. Without one: a
    // dialog modal to the whole program, raised above the desktop, answered before
    // this returns. The answer is given once, on the main thread.
    virtual void ask(const AlertContent& content, QWidget* window,
                     std::function<void(AlertAnswer)> onAnswer) = 0;
};
