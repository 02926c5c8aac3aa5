#pragma once
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class FilePreviewPanel;
class QKeyEvent;
class FilePreviewView;
class Screens;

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
// Made by its holder when first needed. It opens centred on the pointer's display,
// fitted inside it, and later opens where it was left, fitted again.
class FilePreviewPanel : public QWidget {
    Q_OBJECT
public:
    // The size it opens at where the display has room.
    static constexpr int width = 720;
    static constexpr int height = 540;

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
    explicit FilePreviewPanel(const Screens& screens);
    void showItem(int index);
    void endControl();
    void placeOnScreen();

    const Screens& screens_;
    bool placed_ = false;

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
    // The displays the panel opens on must outlive the holder.
    explicit FilePreviewPanelHolder(const Screens& screens) : screens_(screens) {}
    FilePreviewPanelHolder(const FilePreviewPanelHolder&) = delete;
    FilePreviewPanelHolder& operator=(const FilePreviewPanelHolder&) = delete;
    ~FilePreviewPanelHolder();

    // The panel, made now when there is none.
    FilePreviewPanel& panel();
    // The panel when it has been made; none otherwise.
    FilePreviewPanel* existing() const { return panel_.data(); }

private:
    const Screens& screens_;
    QPointer<FilePreviewPanel> panel_;
};
