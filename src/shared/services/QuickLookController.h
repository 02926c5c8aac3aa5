#pragma once
#include "shared/services/PreviewPanel.h"
#include "shared/services/PrivateTemporaryFolder.h"
#include "shared/services/SecurityScopedFileAccess.h"

#include <QByteArray>
#include <QFuture>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>
#include <vector>

// What a caller asks to preview: files where they are, bytes held in memory (written
// to a temporary file whose extension tells the type), or nothing.
struct QuickLookPayload {
    enum class Kind { files, data, none };

    Kind kind = Kind::none;
    QList<QUrl> urls;
    QByteArray bytes;
    QString ext;

    static QuickLookPayload files(QList<QUrl> urls) { return {Kind::files, std::move(urls), {}, {}}; }
    static QuickLookPayload data(QByteArray bytes, QString ext) {
        return {Kind::data, {}, std::move(bytes), std::move(ext)};
    }
    static QuickLookPayload none() { return {}; }
};

// One previewed file.
class QuickLookItem {
public:
    explicit QuickLookItem(QUrl url) : url_(std::move(url)) {}
    QuickLookItem() = delete;
    const QUrl& url() const { return url_; }
    const QUrl& previewItemURL() const { return url_; }

private:
    QUrl url_;
};

// Shows the preview panel for files or in-memory bytes and hides it on the next
// request. While files are shown it holds access to them through the file-access
// gate; bytes go to files of its own in a private temporary folder, removed when the
// panel closes. Main thread.
class QuickLookController : public QObject, public PreviewPanelDataSource, public PreviewPanelDelegate {
    Q_OBJECT
public:
    static inline const QString temporaryFolderName = QStringLiteral("tovra-ql");
    using PayloadProvider = std::function<QFuture<QuickLookPayload>()>;

    explicit QuickLookController(QObject* parent = nullptr);
    // Temporary files go to the given folder (tests).
    QuickLookController(const QString& temporaryFolder, QObject* parent);
    ~QuickLookController() override;

    const std::vector<QuickLookItem>& items() const { return items_; }
    const std::optional<SecurityScopedFileAccess::Handle>& access() const { return access_; }
    QString tempDir() const { return tempDir_.path(); }
    // Called at the end of every close.
    std::function<void()> onClose;

    // True only when the shared panel exists and is shown; never creates it.
    bool isVisible() const;
    // Hides a shown panel; otherwise asks the provider (later, once) and shows what it gives.
    void toggle(PayloadProvider payloadProvider);
    // The owner calls this when the panel has closed.
    void handleClose();

    // The files to show for a payload; bytes are written to a new temporary file.
    QList<QUrl> materialize(const QuickLookPayload& payload);

    int numberOfPreviewItems(PreviewPanel& panel) override;
    std::optional<QUrl> previewItemAt(PreviewPanel& panel, int index) override;
    // The space bar closes the panel; every other key is left to it.
    bool handleEvent(PreviewPanel& panel, QKeyEvent* event) override;

private:
    void show(const QuickLookPayload& payload);

    std::vector<QuickLookItem> items_;
    std::optional<SecurityScopedFileAccess::Handle> access_;
    PrivateTemporaryFolder tempDir_;
};
