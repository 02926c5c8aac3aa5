#include "app/settingspages/CaptureSaveFolderPicker.h"

#include "platform/FolderChooser.h"
#include "platform/Platform.h"
#include "platform/PreferencesStore.h"
#include "platform/SystemLog.h"
#include "shared/localization/Localization.h"
#include "shared/services/FileManagerReveal.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryFile>
#include <QWidget>

namespace {

// The window a folder dialog attaches to: the active window, else the control's own;
// then down through the dialogs open on it to the last. None when that is not visible.
QWidget* sheetParent(QWidget* control) {
    QWidget* window = QApplication::activeWindow();
    if (!window && control)
        window = control->window();
    while (window) {
        QWidget* sheet = nullptr;
        for (QDialog* dialog : window->findChildren<QDialog*>(Qt::FindDirectChildrenOnly))
            if (dialog->isVisible() && dialog->isWindow())
                sheet = dialog;
        if (!sheet)
            break;
        window = sheet;
    }
    return window && window->isVisible() ? window : nullptr;
}

// Whether a file can be made in the folder now; a bookmark of a folder that cannot take
// captures would send them silently to the default folder instead.
bool canWriteInto(const QString& folder) {
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".brenza-write-check-XXXXXX")));
    return probe.open();
}

} // namespace

CaptureSaveFolderPicker::CaptureSaveFolderPicker(QObject* parent)
    : CaptureSaveFolderPicker(Platform::preferencesStore(), CaptureFileSystem::standard(), parent) {}

CaptureSaveFolderPicker::CaptureSaveFolderPicker(PreferencesStore& defaults, CaptureFileSystem fileSystem,
                                                 QObject* parent)
    : QObject(parent), target_(CaptureSaveFolder::captures()), defaults_(defaults),
      fileSystem_(std::move(fileSystem)) {
    folder_ = target_.configuredURL(defaults_, fileSystem_);
}

QString CaptureSaveFolderPicker::label() const {
    const QString name = QFileInfo(folder_).fileName();
    return name.isEmpty() ? folder_ : name;
}

bool CaptureSaveFolderPicker::canReset() const {
    return target_.hasCustomFolder(defaults_);
}

void CaptureSaveFolderPicker::choose(QWidget* control) {
    FolderChooser::Request request;
    request.title = L(QStringLiteral("capture.saveFolder"));
    request.prompt = L(QStringLiteral("capture.saveFolder.choose"));
    request.startFolder = folder_;
    request.parent = sheetParent(control);
    QPointer<CaptureSaveFolderPicker> self(this);
    Platform::folderChooser().chooseFolder(request, [self](const std::optional<QString>& chosen) {
        if (!self || !chosen || chosen->isEmpty())
            return;
        self->adopt(*chosen);
    });
}

void CaptureSaveFolderPicker::adopt(const QString& chosen) {
    // An unbookmarkable folder is refused, and logged, by the store itself.
    if (CaptureSaveFolder::bookmarkData(chosen) && !canWriteInto(chosen))
        consoleLine(QStringLiteral("could not use ") + target_.bookmarkKey + QStringLiteral(" folder ") +
                    chosen + QStringLiteral(", which cannot be written; keeping previous choice"));
    else
        target_.setFolder(chosen, defaults_);
    resolve();
}

void CaptureSaveFolderPicker::reveal() {
    QString url;
    try {
        url = target_.withFolder(defaults_, fileSystem_, [](const QString& folder) { return folder; });
    } catch (const CaptureFolderError&) {
        url = folder_;
    }
    FileManagerReveal::select(url);
}

void CaptureSaveFolderPicker::reset() {
    target_.reset(defaults_);
    resolve();
}

void CaptureSaveFolderPicker::resolve() {
    const QString folder = target_.configuredURL(defaults_, fileSystem_);
    if (folder == folder_)
        return;
    folder_ = folder;
    emit folderChanged(folder_);
}
