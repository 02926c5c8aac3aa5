#pragma once
#include "shared/services/CaptureSaveFolder.h"

#include <QObject>
#include <QString>

class QWidget;
class PreferencesStore;

// What the save-folder control shows and does: the folder captures go to, named on its
// button, and the choose, reveal and reset commands of its menu. Every place that shows
// the control makes its own; each reads and writes the folder only through
// CaptureSaveFolder, so another instance shows a change when it is made anew.
class CaptureSaveFolderPicker : public QObject {
    Q_OBJECT
public:
    // Over the standard preferences and the user's folders.
    explicit CaptureSaveFolderPicker(QObject* parent = nullptr);
    CaptureSaveFolderPicker(PreferencesStore& defaults, CaptureFileSystem fileSystem,
                            QObject* parent = nullptr);

    const CaptureSaveFolder& target() const { return target_; }
    // The folder shown and offered as the starting point.
    QString folder() const { return folder_; }
    // The button's text: the folder's own name.
    QString label() const;
    // The full path.
    QString toolTip() const { return folder_; }
    // Whether a folder of the user's is stored; asked of the store at each call.
    bool canReset() const;

    // Asks for a folder, on the window `control` is in when that is the visible active
    // window (or under its open dialog), else free-standing. A folder that cannot be
    // bookmarked or written is refused with a console line; the previous choice stays.
    void choose(QWidget* control = nullptr);
    // Shows the folder captures would use now selected in the file manager, creating it
    // when missing; the shown folder when none can be made.
    void reveal();
    // Back to the default folder.
    void reset();

signals:
    void folderChanged(const QString& folder);

private:
    void resolve();
    void adopt(const QString& chosen);

    const CaptureSaveFolder& target_;
    PreferencesStore& defaults_;
    CaptureFileSystem fileSystem_;
    QString folder_;
};
