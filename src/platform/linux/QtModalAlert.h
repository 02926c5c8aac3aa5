#pragma once
#include "platform/ModalAlert.h"

// A Qt message box, brought to the front of the desktop.
class QtModalAlert final : public ModalAlert {
public:
    int run(const AlertContent& content) override;
};
