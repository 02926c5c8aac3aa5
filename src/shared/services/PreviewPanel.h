#pragma once
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <optional>

class PreviewPanel;
class QKeyEvent;
class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QStackedWidget;

// What the preview panel shows.
class PreviewPanelDataSource {
public:
    virtual ~PreviewPanelDataSource() = default;
    virtual int numberOfPreviewItems(PreviewPanel& panel) = 0;
    // None for an index outside the items.
    virtual std::optional<QUrl> previewItemAt(PreviewPanel& panel, int index) = 0;
};

// Gets the panel's key presses first; true when it handled one.
class PreviewPanelDelegate {
public:
    virtual ~PreviewPanelDelegate() = default;
    virtual bool handleEvent(PreviewPanel& panel, QKeyEvent* event) = 0;
};

// The owner that controls the panel while it is shown: it sets the data source and
// delegate when control begins and is told when the panel has closed.
class PreviewPanelController {
public:
    virtual ~PreviewPanelController() = default;
    virtual void beginPreviewPanelControl(PreviewPanel& panel) = 0;
    virtual void endPreviewPanelControl(PreviewPanel& panel) = 0;
};

// The process's one floating preview window: images, PDF documents, text, and the
// icon and facts of any other file. Arrow keys move between the items; Escape closes.
class PreviewPanel : public QWidget {
    Q_OBJECT
public:
    static PreviewPanel* shared();
    static bool sharedExists();

    void setController(PreviewPanelController* controller);
    void setDataSource(PreviewPanelDataSource* dataSource) { dataSource_ = dataSource; }
    void setDelegate(PreviewPanelDelegate* delegate) { delegate_ = delegate; }
    PreviewPanelDataSource* dataSource() const { return dataSource_; }
    PreviewPanelDelegate* delegate() const { return delegate_; }

    // Shows the panel in front, taking control for the owner when it is not shown yet.
    void makeKeyAndOrderFront();
    // Hides the panel; its owner's control ends.
    void orderOut();
    // Asks the data source again and shows the current item.
    void reloadData();

    int currentIndex() const { return currentIndex_; }
    std::optional<QUrl> currentURL() const { return currentURL_; }
    // Which kind of view shows the current item: "image", "pdf", "text" or "facts".
    QString currentViewKind() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    PreviewPanel();
    void showItem(int index);
    void endControl();
    void fitImage();

    PreviewPanelController* controller_ = nullptr;
    PreviewPanelDataSource* dataSource_ = nullptr;
    PreviewPanelDelegate* delegate_ = nullptr;
    bool controlled_ = false;
    int currentIndex_ = 0;
    std::optional<QUrl> currentURL_;
    QImage image_;
    QStackedWidget* stack_ = nullptr;
    QLabel* imageView_ = nullptr;
    QPdfView* pdfView_ = nullptr;
    QPdfDocument* pdfDocument_ = nullptr;
    QPlainTextEdit* textView_ = nullptr;
    QWidget* factsView_ = nullptr;
    QLabel* factsIcon_ = nullptr;
    QLabel* factsName_ = nullptr;
    QLabel* factsDetail_ = nullptr;
};
