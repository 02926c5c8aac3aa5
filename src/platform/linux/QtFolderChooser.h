#pragma once
#include "platform/FolderChooser.h"

// Qt's file dialog in directory mode (the desktop's own dialog where the platform theme
// provides one), allowing new folders.
class QtFolderChooser final : public FolderChooser {
public:
    void chooseFolder(const Request& request, Completion completion) override;
};
