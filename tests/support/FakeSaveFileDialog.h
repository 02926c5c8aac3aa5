#pragma once
// A save panel that records each request and answers with a preset path (none: cancel).
#include "shared/ui/SaveFileDialog.h"

#include <QList>

class FakeSaveFileDialog final : public SaveFileDialog {
public:
    std::optional<QString> run(const Request& request) override {
        requests.append(request);
        return answer;
    }

    std::optional<QString> answer;
    QList<Request> requests;
};
