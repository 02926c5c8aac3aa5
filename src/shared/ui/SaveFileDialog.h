#pragma once
// The desktop's modal "save as" panel, asked for one file of one type.
#include <QString>
#include <memory>
#include <optional>

class QWidget;

class SaveFileDialog {
public:
    struct Request {
        // The name proposed in the name field.
        QString proposedName;
        // The folder it opens in; none leaves the choice to the panel.
        std::optional<QString> folder;
        // The one file type offered, as a name filter ("PNG image (*.png)").
        QString nameFilter;
        // Added to a name typed without it.
        QString defaultSuffix;

        bool operator==(const Request&) const = default;
    };

    virtual ~SaveFileDialog() = default;

    // Runs the panel modally, above other windows; an existing file is only chosen once
    // the user confirms replacing it. The chosen path, or none when cancelled.
    virtual std::optional<QString> run(const Request& request) = 0;

    // Qt's file dialog in save mode.
    static std::shared_ptr<SaveFileDialog> system();
};
