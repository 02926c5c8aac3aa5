#pragma once
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class FilePreviewPanel;
class QKeyEvent;
class FilePreviewView;

// What the preview panel shows.
class FilePreviewPanelDataSource {
public:
    virtual ~FilePreviewPanelDataSource() = default;
    virtual int numberOfPreviewItems(FilePreviewPanel& panel) = 0;
    // None for an index outside the items.
    virtual std::optional<QUrl> previewItemAt(FilePreviewPanel& panel, int index) = 0;
};

// Gets the panel's key presses first; true when it handled one.
class FilePreviewPanelDelegate {
public:
    virtual ~FilePreviewPanelDelegate() = default;
    virtual bool handleEvent(FilePreviewPanel& panel, QKeyEvent* event) = 0;
};

// The owner that controls the panel while it is shown: it sets the data source and
// delegate when control begins and is told when the panel has closed.
class FilePreviewPanelController {
public:
    virtual ~FilePreviewPanelController() = default;
    virtual void beginFilePreviewPanelControl(FilePreviewPanel& panel) = 0;
    virtual void endFilePreviewPanelControl(FilePreviewPanel& panel) = 0;
};

// The program's one floating preview window: images, PDF documents, text, and the
// icon and facts of any other file. Arrow keys move between the items; Escape closes.
// Made by its holder when first needed.
class FilePreviewPanel : public QWidget {
    Q_OBJECT
public:
    void setController(FilePreviewPanelController* controller);
    void setDataSource(FilePreviewPanelDataSource* dataSource) { dataSource_ = dataSource; }
    void setDelegate(FilePreviewPanelDelegate* delegate) { delegate_ = delegate; }
    FilePreviewPanelDataSource* dataSource() const { return dataSource_; }
    FilePreviewPanelDelegate* delegate() const { return delegate_; }

    // Shows the panel in front, taking control for the owner when it is not shown yet.
    void showAndRaise();
    // Hides the panel; its owner's control ends.
    void dismiss();
    // Asks the data source again and shows the current item.
    void reloadData();

    int currentIndex() const { return currentIndex_; }
    std::optional<QUrl> currentURL() const { return currentURL_; }
    // Which kind of view shows the current item: "image", "pdf", "text" or "facts".
    QString currentViewKind() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    friend class FilePreviewPanelHolder;
    FilePreviewPanel();
    void showItem(int index);
    void endControl();

    FilePreviewPanelController* controller_ = nullptr;
    FilePreviewPanelDataSource* dataSource_ = nullptr;
    FilePreviewPanelDelegate* delegate_ = nullptr;
    bool controlled_ = false;
    int currentIndex_ = 0;
    std::optional<QUrl> currentURL_;
    FilePreviewView* view_ = nullptr;
};

// Holds the one preview panel: the composition root makes the holder and hands it to those
// that show previews. The panel is made when first asked for and ends with the holder.
class FilePreviewPanelHolder {
public:
    FilePreviewPanelHolder() = default;
    FilePreviewPanelHolder(const FilePreviewPanelHolder&) = delete;
    FilePreviewPanelHolder& operator=(const FilePreviewPanelHolder&) = delete;
    ~FilePreviewPanelHolder();

    // The panel, made now when there is none.
    FilePreviewPanel& panel();
    // The panel when it has been made; none otherwise.
    FilePreviewPanel* existing() const { return panel_.data(); }

private:
    QPointer<FilePreviewPanel> panel_;
};
