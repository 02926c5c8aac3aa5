#pragma once
#include "platform/ModalAlert.h"

// A Qt message box, brought to the front of the desktop; or a form on a window.
class QtModalAlert final : public ModalAlert {
public:
    int run(const AlertContent& content) override;
    void ask(const AlertContent& content, QWidget* window,
             std::function<void(AlertAnswer)> onAnswer) override;
};
