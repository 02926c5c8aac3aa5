#pragma once
#include "platform/ModalAlert.h"

#include <QList>

// Answers alerts with scripted button indices (-1 once the script is used up) and
// check-box states (unticked once used up), and keeps what was shown and on which
// window (none for a program-modal dialog).
class ScriptedModalAlert final : public ModalAlert {
public:
    QList<int> answers;
    QList<bool> ticks;
    QList<AlertContent> shown;
    QList<QWidget*> windows;

    int run(const AlertContent& content) override {
        shown.append(content);
        windows.append(nullptr);
        return answers.isEmpty() ? -1 : answers.takeFirst();
    }

    void ask(const AlertContent& content, QWidget* window,
             std::function<void(AlertAnswer)> onAnswer) override {
        shown.append(content);
        windows.append(window);
        AlertAnswer answer;
        answer.button = answers.isEmpty() ? -1 : answers.takeFirst();
        answer.checkBoxTicked = !ticks.isEmpty() && ticks.takeFirst();
        onAnswer(answer);
    }
};
