#pragma once
// A save panel that records each request and answers with a preset path (none: cancel).
#include "shared/ui/SaveFileDialog.h"

#include <QList>
#include <functional>

class FakeSaveFileDialog final : public SaveFileDialog {
public:
    std::optional<QString> run(const Request& request) override {
        requests.append(request);
        if (onRun)
            onRun();
        return answer;
    }

    std::optional<QString> answer;
    // Runs while the panel is up.
    std::function<void()> onRun;
    QList<Request> requests;
};
