#include "library/CaptureLibraryActions.h"

#include "capture/card/CaptureDeletion.h"
#include "clipboard/OwnClipboard.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureMetadataCache.h"
#include "library/RecentCaptures.h"
#include "platform/ModalAlert.h"
#include "preview/AudioPreviewPlayer.h"
#include "preview/FilePreviewController.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/services/FileManagerReveal.h"
#include "shared/ui/ScreenshotToast.h"

#include <QFileInfo>
#include <QFuture>
#include <QPointer>
#include <QWidget>

CaptureLibraryActions::CaptureLibraryActions(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

QList<RecentCaptureEntry> CaptureLibraryActions::displayed() const {
    return services_.state.visible(services_.recents.entries());
}

void CaptureLibraryActions::click(const RecentCaptureEntry& entry, Qt::KeyboardModifiers modifiers) {
    selection_.click(entry, modifiers, displayed());
    emit selectionChanged();
}

void CaptureLibraryActions::selectAll() {
    selection_.selectAll(displayed());
    emit selectionChanged();
}

void CaptureLibraryActions::clearSelection() {
    selection_.clear();
    emit selectionChanged();
}

namespace {
// No file manager could show the folder: a toast names it.
void showUnopenedFolder(const QString& folder) {
    ScreenshotToast::show(FileManagerReveal::unopenedFolderText(folder),
                          FileManagerReveal::unopenedToastSeconds);
}
} // namespace

void CaptureLibraryActions::open(const QList<QUrl>& urls) {
    for (const QUrl& url : urls)
        FileManagerReveal::open(url.toLocalFile());
}

void CaptureLibraryActions::reveal(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    QStringList paths;
    for (const QUrl& url : urls)
        paths.append(url.toLocalFile());
    FileManagerReveal::select(paths, showUnopenedFolder);
}

void CaptureLibraryActions::copy(const QList<QUrl>& urls) {
    // Nothing selected: the clipboard keeps what it holds.
    if (urls.isEmpty())
        return;
    if (OwnClipboard::writeFileURLs(OwnClipboardWrite::derived, urls, services_.clipboard))
        ScreenshotToast::show(L(QStringLiteral("card.toast.copied")), 1.6);
}

void CaptureLibraryActions::openCapturesFolder() {
    FileManagerReveal::open(services_.recents.folderURL(), showUnopenedFolder);
}

void CaptureLibraryActions::quickLookURLs(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    if (!services_.quickLook.isVisible() && services_.takePreviewPanel)
        services_.takePreviewPanel();
    services_.quickLook.toggle([urls] { return QtFuture::makeReadyFuture(FilePreviewPayload::files(urls)); });
}

void CaptureLibraryActions::forget(const QList<QUrl>& urls) {
    for (const QUrl& url : urls) {
        services_.player.stopIfPlaying(url);
        services_.metadata.remove(url);
    }
}

void CaptureLibraryActions::remove(const QList<QUrl>& urls) {
    if (urls.isEmpty())
        return;
    QPointer<CaptureLibraryActions> self(this);
    CaptureDeletion::trash(urls, services_.window ? services_.window() : nullptr, services_.defaults,
                           [self, urls](bool) {
                               if (!self)
                                   return;
                               // The answer is false for a cancel and for a file that stayed:
                               // what left its path is forgotten either way.
                               QList<QUrl> gone;
                               for (const QUrl& url : urls)
                                   if (!QFileInfo::exists(url.toLocalFile()))
                                       gone.append(url);
                               if (gone.isEmpty())
                                   return;
                               self->forget(gone);
                               self->reload();
                           });
}

void CaptureLibraryActions::reload() {
    services_.recents.loadFromDisk(BuildTarget::current());
    selection_.keepOnly(services_.recents.entries());
    emit selectionChanged();
}

QString CaptureLibraryActions::destructiveTitle() const {
    if (selection_.selection().isEmpty())
        return L(QStringLiteral("library.clearAll"));
    return L(QStringLiteral("library.deleteSelected"), qint64(selection_.selection().size()));
}

void CaptureLibraryActions::deleteSelectionOrAll() {
    const QList<QUrl> selected = selectedURLs();
    AlertContent content;
    if (!selected.isEmpty()) {
        content.message = LCount(QStringLiteral("library.deleteSelected.confirm.title"), selected.size());
    } else {
        const qsizetype all = services_.recents.entries().size();
        if (all == 0)
            return;
        content.message = LCount(QStringLiteral("library.clearAll.confirm.title"), all);
    }
    content.informativeText = L(QStringLiteral("library.clearAll.confirm.body"));
    content.buttons = {L(QStringLiteral("library.clearAll.confirm.ok")), L(QStringLiteral("common.cancel"))};
    QWidget* window = services_.window ? services_.window() : nullptr;
    if (window && (!window->isVisible() || window->isMinimized()))
        window = nullptr;
    QPointer<CaptureLibraryActions> self(this);
    services_.alert.ask(content, window, [self, selected](AlertAnswer answer) {
        if (!self || answer.button != 0)
            return;
        if (selected.isEmpty()) {
            self->clearSelection();
            self->services_.recents.clearAll([](int) {});
            return;
        }
        CaptureDeletion::trashWithoutAsking(selected, [self, selected](bool) {
            if (!self)
                return;
            QMetaObject::invokeMethod(
                self.data(),
                [self, selected] {
                    self->forget(selected);
                    self->selection_.clear();
                    self->reload();
                },
                Qt::QueuedConnection);
        });
    });
}

LibraryKeyHandler::Actions CaptureLibraryActions::keyActions() {
    QPointer<CaptureLibraryActions> self(this);
    const auto withSelection = [self](std::function<void(const QList<QUrl>&)> body) {
        return [self, body] {
            if (!self)
                return;
            const QList<QUrl> urls = self->selectedURLs();
            if (!urls.isEmpty())
                body(urls);
        };
    };
    LibraryKeyHandler::Actions actions;
    actions.quickLook = withSelection([self](const QList<QUrl>& urls) { self->quickLookURLs(urls); });
    actions.open = withSelection([self](const QList<QUrl>& urls) { self->open(urls); });
    actions.remove = withSelection([self](const QList<QUrl>& urls) { self->remove(urls); });
    actions.selectAll = [self] {
        if (self)
            self->selectAll();
    };
    actions.copy = withSelection([self](const QList<QUrl>& urls) { self->copy(urls); });
    actions.annotate = withSelection([self](const QList<QUrl>& urls) {
        if (self->onAnnotate)
            self->onAnnotate(urls.first());
    });
    actions.pin = withSelection([self](const QList<QUrl>& urls) {
        if (self->onPin)
            for (const QUrl& url : urls)
                self->onPin(url);
    });
    actions.reveal = withSelection([self](const QList<QUrl>& urls) { self->reveal(urls); });
    return actions;
}
