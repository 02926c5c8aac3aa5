#pragma once
#include "platform/FolderChooser.h"

#include <QList>

// Records each request and answers it at once with `answer` (none: cancelled).
class FakeFolderChooser final : public FolderChooser {
public:
    QList<Request> requests;
    std::optional<QString> answer;

    void chooseFolder(const Request& request, Completion completion) override {
        requests.append(request);
        if (completion)
            completion(answer);
    }
};
