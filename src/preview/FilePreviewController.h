#pragma once
#include "preview/FilePreviewPanel.h"
#include "shared/services/PrivateTemporaryFolder.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

// What a caller asks to preview: files where they are, bytes held in memory (written
// to a temporary file whose extension tells the type), or nothing.
struct FilePreviewPayload {
    enum class Kind { files, data, none };

    Kind kind = Kind::none;
    QList<QUrl> urls;
    QByteArray bytes;
    QString ext;

    static FilePreviewPayload files(QList<QUrl> urls) { return {Kind::files, std::move(urls), {}, {}}; }
    static FilePreviewPayload data(QByteArray bytes, QString ext) {
        return {Kind::data, {}, std::move(bytes), std::move(ext)};
    }
    static FilePreviewPayload none() { return {}; }
};

// One previewed file.
class FilePreviewItem {
public:
    explicit FilePreviewItem(QUrl url) : url_(std::move(url)) {}
    FilePreviewItem() = delete;
    const QUrl& url() const { return url_; }
    const QUrl& previewItemURL() const { return url_; }

private:
    QUrl url_;
};

// Shows the preview panel for files or in-memory bytes and hides it on the next
// request. While files are shown it holds access to them through the file-access
// gate; bytes go to files of its own in a private temporary folder, removed when the
// panel closes. Main thread.
class FilePreviewController : public QObject,
                              public FilePreviewPanelDataSource,
                              public FilePreviewPanelDelegate {
    Q_OBJECT
public:
    static inline const QString temporaryFolderName = QStringLiteral("tovra-ql");
    using PayloadProvider = std::function<QFuture<FilePreviewPayload>()>;

    // The holder of the panel must outlive the controller.
    explicit FilePreviewController(FilePreviewPanelHolder& panels, QObject* parent = nullptr);
    // Temporary files go to the given folder (tests).
    FilePreviewController(FilePreviewPanelHolder& panels, const QString& temporaryFolder, QObject* parent);
    ~FilePreviewController() override;

    const std::vector<FilePreviewItem>& items() const { return items_; }
    QString tempDir() const { return tempDir_.path(); }
    // Called at the end of every close.
    std::function<void()> onClose;

    // True only when the panel exists and is shown; never creates it.
    bool isVisible() const;
    // Hides a shown panel; otherwise asks the provider (later, once) and shows what it gives.
    void toggle(PayloadProvider payloadProvider);
    // The owner calls this when the panel has closed.
    void handleClose();

    // The files to show for a payload; bytes are written to a new temporary file.
    QList<QUrl> materialize(const FilePreviewPayload& payload);

    int numberOfPreviewItems(FilePreviewPanel& panel) override;
    std::optional<QUrl> previewItemAt(FilePreviewPanel& panel, int index) override;
    // The space bar closes the panel; every other key is left to it.
    bool handleEvent(FilePreviewPanel& panel, QKeyEvent* event) override;

private:
    void show(const FilePreviewPayload& payload);

    std::vector<FilePreviewItem> items_;
    FilePreviewPanelHolder& panels_;
    PrivateTemporaryFolder tempDir_;
};
