#pragma once
// What the library does with its captures: open, reveal, copy, annotate, pin, preview,
// trash (one, the selection or everything), select all and open the captures folder,
// for the tiles, the keys and the status row. Main thread.
#include "library/CaptureLibrarySelection.h"
#include "library/LibraryKeyHandler.h"

#include <QObject>
#include <functional>

class AudioPreviewPlayer;
class CaptureLibraryViewState;
class CaptureMetadataCache;
class Clipboard;
class FilePreviewController;
class ModalAlert;
class PreferencesStore;
class QWidget;
class RecentCaptures;

class CaptureLibraryActions : public QObject {
    Q_OBJECT
public:
    struct Services {
        RecentCaptures& recents;
        CaptureLibraryViewState& state;
        CaptureMetadataCache& metadata;
        FilePreviewController& quickLook;
        PreferencesStore& defaults;
        ModalAlert& alert;
        Clipboard& clipboard;
        AudioPreviewPlayer& player;
        // The library window, for confirmations; may give none.
        std::function<QWidget*()> window;
        // Makes the library the preview panel's owner before it shows files.
        std::function<void()> takePreviewPanel = {};
    };

    explicit CaptureLibraryActions(Services services, QObject* parent = nullptr);

    std::function<void(const QUrl&)> onAnnotate;
    std::function<void(const QUrl&)> onPin;

    CaptureLibrarySelection& selection() { return selection_; }
    const CaptureLibrarySelection& selection() const { return selection_; }
    // The store's entries as the view state shows them, read afresh.
    QList<RecentCaptureEntry> displayed() const;
    QList<QUrl> selectedURLs() const { return selection_.selectedURLs(displayed()); }
    QList<QUrl> urlsActingOn(const RecentCaptureEntry& entry) const {
        return selection_.urlsActingOn(entry, displayed());
    }

    void click(const RecentCaptureEntry& entry, Qt::KeyboardModifiers modifiers);
    void open(const QList<QUrl>& urls);
    void reveal(const QList<QUrl>& urls);
    // Puts the files on the clipboard; a toast confirms a write that worked.
    void copy(const QList<QUrl>& urls);
    void openCapturesFolder();
    // Trashes after the shared confirmation, then rescans.
    void remove(const QList<QUrl>& urls);
    void quickLookURLs(const QList<QUrl>& urls);
    // The status row's action: the visible selection, or every capture when none is visible.
    void deleteSelectionOrAll();
    QString destructiveTitle() const;
    LibraryKeyHandler::Actions keyActions();
    void selectAll();
    void clearSelection();
    // Rescans the folders and forgets selected files that are gone.
    void reload();

signals:
    void selectionChanged();

private:
    void forget(const QList<QUrl>& urls);

    Services services_;
    CaptureLibrarySelection selection_;
};
