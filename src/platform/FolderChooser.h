#pragma once
#include <QString>
#include <functional>
#include <optional>

class QWidget;

// The system's dialog for choosing one folder. Runs on the main thread; the completion
// is called once, later or at once, with the chosen folder or none when cancelled.
class FolderChooser {
public:
    struct Request {
        QString title;
        // The text of the accepting button.
        QString prompt;
        QString startFolder;
        // Window-modal on this window when it is visible; free-standing otherwise.
        QWidget* parent = nullptr;
    };
    using Completion = std::function<void(const std::optional<QString>& folder)>;

    virtual ~FolderChooser() = default;
    virtual void chooseFolder(const Request& request, Completion completion) = 0;
};
