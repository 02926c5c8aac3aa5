#include "preview/FilePreviewController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QUuid>

FilePreviewController::FilePreviewController(FilePreviewPanelHolder& panels, QObject* parent)
    : FilePreviewController(panels, PrivateTemporaryFolder::inRuntimeFolder(temporaryFolderName), parent) {}

FilePreviewController::FilePreviewController(FilePreviewPanelHolder& panels, const QString& temporaryFolder,
                                             QObject* parent)
    : QObject(parent), panels_(panels), tempDir_(temporaryFolder) {}

FilePreviewController::~FilePreviewController() {
    tempDir_.removeOwnFiles();
}

bool FilePreviewController::isVisible() const {
    return panels_.existing() && panels_.existing()->isVisible();
}

void FilePreviewController::toggle(PayloadProvider payloadProvider) {
    if (isVisible()) {
        panels_.existing()->dismiss();
        return;
    }
    QPointer<FilePreviewController> self(this);
    QTimer::singleShot(0, this, [self, payloadProvider] {
        if (!self || !payloadProvider)
            return;
        payloadProvider().then(QCoreApplication::instance(), [self](const FilePreviewPayload& payload) {
            if (self)
                self->show(payload);
        });
    });
}

void FilePreviewController::show(const FilePreviewPayload& payload) {
    const QList<QUrl> urls = materialize(payload);
    if (urls.isEmpty())
        return;
    items_.clear();
    for (const QUrl& url : urls)
        items_.emplace_back(url);
    FilePreviewPanel& panel = panels_.panel();
    panel.showAndRaise();
    panel.reloadData();
}

QList<QUrl> FilePreviewController::materialize(const FilePreviewPayload& payload) {
    switch (payload.kind) {
    case FilePreviewPayload::Kind::files:
        return payload.urls;
    case FilePreviewPayload::Kind::none:
        return {};
    case FilePreviewPayload::Kind::data:
        break;
    }
    if (!tempDir_.prepare())
        return {};
    // The extension comes from callers; only letters and digits reach the file name.
    const QString extension = PrivateTemporaryFolder::sanitizedExtension(payload.ext);
    QString name = QStringLiteral("preview-") + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!extension.isEmpty())
        name += u'.' + extension;
    const auto path = tempDir_.writeNewFile(name, payload.bytes);
    if (!path)
        return {};
    return {QUrl::fromLocalFile(*path)};
}

void FilePreviewController::handleClose() {
    // Only the files this controller wrote; whatever else is in the folder stays.
    tempDir_.removeOwnFiles();
    items_.clear();
    if (onClose)
        onClose();
}

int FilePreviewController::numberOfPreviewItems(FilePreviewPanel&) {
    return static_cast<int>(items_.size());
}

std::optional<QUrl> FilePreviewController::previewItemAt(FilePreviewPanel&, int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return std::nullopt;
    return items_[static_cast<std::size_t>(index)].previewItemURL();
}

bool FilePreviewController::handleEvent(FilePreviewPanel& panel, QKeyEvent* event) {
    if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Space) {
        panel.dismiss();
        return true;
    }
    return false;
}
