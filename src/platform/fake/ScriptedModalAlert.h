#pragma once
#include "platform/ModalAlert.h"

#include <QList>

// Answers alerts with scripted button indices (-1 once the script is used up) and keeps
// what was shown.
class ScriptedModalAlert final : public ModalAlert {
public:
    QList<int> answers;
    QList<AlertContent> shown;

    int run(const AlertContent& content) override {
        shown.append(content);
        return answers.isEmpty() ? -1 : answers.takeFirst();
    }
};
