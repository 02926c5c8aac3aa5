#pragma once
// The library window's content: a tool row (search, kind filter, sort, zoom, folder), the
// grid of tiles (or the empty-folder or no-matches state) and a status row. It owns the
// view state, the metadata cache, the pictures and the selection. Main thread.
#include "library/CaptureLibraryActions.h"
#include "library/CaptureLibraryCell.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureMetadataCache.h"

#include <QPointer>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class CaptureGlyphButton;
class CaptureFileDragCoordinator;
class QAction;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QStackedWidget;
class QToolButton;

class QTimer;

class CaptureLibraryView : public QWidget {
    Q_OBJECT
public:
    struct Services {
        RecentCaptures& recents;
        FilePreviewController& quickLook;
        PreferencesStore& defaults;
        ModalAlert& alert;
        Clipboard& clipboard;
        MediaDecoders& decoders;
        AudioPreviewPlayer& player;
        std::function<void()> takePreviewPanel = {};
    };

    CaptureLibraryView(Services services, std::function<void(const QUrl&)> onAnnotate,
                       std::function<void(const QUrl&)> onPin, QWidget* parent = nullptr);
    ~CaptureLibraryView() override;

    CaptureLibraryViewState& state() { return state_; }
    CaptureLibraryActions& actions() { return *actions_; }
    QListView* grid() const { return grid_; }
    QLineEdit* searchField() const { return search_; }
    // Which content shows: 0 the grid, 1 the empty folder, 2 no matches.
    int contentIndex() const;
    QString statusText() const;
    // Rescans and forgets selected files that are gone.
    void reload();
    // Every text again from the string table; the view's state stays.
    void retranslate();
    // Escape: empties the search when it holds text, else closes the window.
    void escape();
    // How many columns, and how wide, the grid has for a viewport width at a zoom.
    static int columnCount(double available, CaptureLibraryZoom zoom);
    static double columnWidth(double available, CaptureLibraryZoom zoom);

    // Drags files out of the grid; tests replace its session.
    CaptureFileDragCoordinator& dragCoordinator() { return *drag_; }
    // Where the tile of a visible row lies in the grid's viewport; empty when not laid out.
    QRect tileRect(int row) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    class GridModel;
    class TileDelegate;

    // Sets a text now, and again from retranslate().
    void keep(std::function<void()> setText);
    QWidget* makeToolRow();
    QWidget* makeStatusRow();
    void refresh();
    void refreshStatus();
    void layoutGrid();
    void setHovered(int row);
    void placeHoverButtons();
    void showMenu(int row, const QPoint& globalPosition);
    void perform(const RecentCaptureEntry& entry, CaptureCellAction action);
    void trimPictures();
    void refreshIcons();
    std::optional<RecentCaptureEntry> entryAt(int row) const;
    // A tile painted its progress ring about this point: the ring turns until no tile
    // shows one any more.
    void progressShownAt(const QPoint& centre);
    void turnProgress();

    Services services_;
    std::function<void(const QUrl&)> onAnnotate_;
    std::function<void(const QUrl&)> onPin_;
    CaptureLibraryViewState state_;
    CaptureMetadataCache metadata_;
    CaptureLibraryThumbnails thumbnails_;
    std::unique_ptr<CaptureLibraryActions> actions_;
    std::unique_ptr<LibraryKeyHandler> keys_;
    QList<RecentCaptureEntry> visible_;

    QLineEdit* search_ = nullptr;
    QList<QToolButton*> filterButtons_;
    QToolButton* sortButton_ = nullptr;
    QToolButton* zoomButton_ = nullptr;
    QStackedWidget* content_ = nullptr;
    QListView* grid_ = nullptr;
    GridModel* model_ = nullptr;
    QPushButton* emptyFolderLink_ = nullptr;
    QLabel* status_ = nullptr;
    QLabel* emptyGlyph_ = nullptr;
    QAction* searchIcon_ = nullptr;
    // Each sets one text of the view from the string table.
    std::vector<std::function<void()>> texts_;
    QPushButton* clearSelection_ = nullptr;
    QPushButton* deleteButton_ = nullptr;

    // Turns of the progress rings, the rings painted since the last turn, and its timer.
    double progressTurn_ = 0;
    QRegion progressArea_;
    QTimer* progressTimer_ = nullptr;

    int hoveredRow_ = -1;
    QList<QPointer<CaptureGlyphButton>> hoverButtons_;
    CaptureFileDragCoordinator* drag_ = nullptr;
    std::optional<QPoint> pressPoint_;
    int pressRow_ = -1;
    Qt::KeyboardModifiers pressModifiers_;
};
