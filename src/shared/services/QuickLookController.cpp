#include "shared/services/QuickLookController.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QUuid>

QuickLookController::QuickLookController(QObject* parent)
    : QuickLookController(PrivateTemporaryFolder::inRuntimeFolder(temporaryFolderName), parent) {}

QuickLookController::QuickLookController(const QString& temporaryFolder, QObject* parent)
    : QObject(parent), tempDir_(temporaryFolder) {}

QuickLookController::~QuickLookController() {
    if (access_)
        access_->stop();
    tempDir_.removeOwnFiles();
}

bool QuickLookController::isVisible() const {
    return PreviewPanel::sharedExists() && PreviewPanel::shared()->isVisible();
}

void QuickLookController::toggle(PayloadProvider payloadProvider) {
    if (isVisible()) {
        PreviewPanel::shared()->orderOut();
        return;
    }
    QPointer<QuickLookController> self(this);
    QTimer::singleShot(0, this, [self, payloadProvider] {
        if (!self || !payloadProvider)
            return;
        payloadProvider().then(QCoreApplication::instance(), [self](const QuickLookPayload& payload) {
            if (self)
                self->show(payload);
        });
    });
}

void QuickLookController::show(const QuickLookPayload& payload) {
    const QList<QUrl> urls = materialize(payload);
    if (urls.isEmpty())
        return;
    if (access_)
        access_->stop();
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    access_ = SecurityScopedFileAccess::begin(paths);
    items_.clear();
    for (const QUrl& url : access_->urls())
        items_.emplace_back(url);
    PreviewPanel* panel = PreviewPanel::shared();
    panel->makeKeyAndOrderFront();
    panel->reloadData();
}

QList<QUrl> QuickLookController::materialize(const QuickLookPayload& payload) {
    switch (payload.kind) {
    case QuickLookPayload::Kind::files:
        return payload.urls;
    case QuickLookPayload::Kind::none:
        return {};
    case QuickLookPayload::Kind::data:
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

void QuickLookController::handleClose() {
    // Only the files this controller wrote; whatever else is in the folder stays.
    tempDir_.removeOwnFiles();
    if (access_)
        access_->stop();
    access_.reset();
    items_.clear();
    if (onClose)
        onClose();
}

int QuickLookController::numberOfPreviewItems(PreviewPanel&) {
    return static_cast<int>(items_.size());
}

std::optional<QUrl> QuickLookController::previewItemAt(PreviewPanel&, int index) {
    if (index < 0 || index >= static_cast<int>(items_.size()))
        return std::nullopt;
    return items_[static_cast<std::size_t>(index)].previewItemURL();
}

bool QuickLookController::handleEvent(PreviewPanel& panel, QKeyEvent* event) {
    if (event->type() == QEvent::KeyPress && event->key() == Qt::Key_Space) {
        panel.orderOut();
        return true;
    }
    return false;
}
