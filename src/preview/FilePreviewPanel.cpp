#include "preview/FilePreviewPanel.h"

#include "platform/Platform.h"
#include "platform/ThumbnailGenerating.h"
#include "shared/services/FileMetadata.h"
#include "shared/services/ImageDownsampler.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeDatabase>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

QPointer<FilePreviewPanel>& sharedPanel() {
    static QPointer<FilePreviewPanel> panel;
    return panel;
}

// Text files are shown up to this many bytes.
constexpr qint64 textPreviewBytes = 1024 * 1024;

} // namespace

FilePreviewPanel* FilePreviewPanel::shared() {
    QPointer<FilePreviewPanel>& panel = sharedPanel();
    if (!panel) {
        panel = new FilePreviewPanel();
        // Windows must go before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel, &QObject::deleteLater);
    }
    return panel;
}

bool FilePreviewPanel::sharedExists() {
    return !sharedPanel().isNull();
}

FilePreviewPanel::FilePreviewPanel() : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("FilePreviewPanel"));
    resize(720, 540);
    stack_ = new QStackedWidget(this);
    imageView_ = new QLabel(stack_);
    imageView_->setAlignment(Qt::AlignCenter);
    imageView_->setMinimumSize(1, 1);
    pdfDocument_ = new QPdfDocument(this);
    pdfView_ = new QPdfView(stack_);
    pdfView_->setDocument(pdfDocument_);
    pdfView_->setPageMode(QPdfView::PageMode::MultiPage);
    pdfView_->setZoomMode(QPdfView::ZoomMode::FitToWidth);
    textView_ = new QPlainTextEdit(stack_);
    textView_->setReadOnly(true);
    factsView_ = new QWidget(stack_);
    auto* factsLayout = new QVBoxLayout(factsView_);
    factsIcon_ = new QLabel(factsView_);
    factsName_ = new QLabel(factsView_);
    factsDetail_ = new QLabel(factsView_);
    for (QLabel* label : {factsIcon_, factsName_, factsDetail_})
        label->setAlignment(Qt::AlignCenter);
    QFont nameFont = factsName_->font();
    nameFont.setBold(true);
    factsName_->setFont(nameFont);
    factsLayout->addStretch();
    factsLayout->addWidget(factsIcon_);
    factsLayout->addWidget(factsName_);
    factsLayout->addWidget(factsDetail_);
    factsLayout->addStretch();
    for (QWidget* view : {static_cast<QWidget*>(imageView_), static_cast<QWidget*>(pdfView_),
                          static_cast<QWidget*>(textView_), factsView_})
        stack_->addWidget(view);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
    // Views inside must not take the keys the panel and its delegate answer.
    textView_->setFocusPolicy(Qt::NoFocus);
    pdfView_->setFocusPolicy(Qt::NoFocus);
    setFocusPolicy(Qt::StrongFocus);
}

void FilePreviewPanel::setController(FilePreviewPanelController* controller) {
    if (controller_ == controller)
        return;
    if (controlled_)
        endControl();
    controller_ = controller;
}

void FilePreviewPanel::showAndRaise() {
    if (!controlled_ && controller_) {
        controlled_ = true;
        controller_->beginFilePreviewPanelControl(*this);
    }
    show();
    raise();
    activateWindow();
}

void FilePreviewPanel::dismiss() {
    hide();
    endControl();
}

void FilePreviewPanel::endControl() {
    if (!controlled_)
        return;
    controlled_ = false;
    FilePreviewPanelController* controller = controller_;
    dataSource_ = nullptr;
    delegate_ = nullptr;
    if (controller)
        controller->endFilePreviewPanelControl(*this);
}

void FilePreviewPanel::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    endControl();
}

void FilePreviewPanel::reloadData() {
    const int count = dataSource_ ? dataSource_->numberOfPreviewItems(*this) : 0;
    showItem(count > 0 ? std::clamp(currentIndex_, 0, count - 1) : -1);
}

QString FilePreviewPanel::currentViewKind() const {
    if (stack_->currentWidget() == imageView_)
        return QStringLiteral("image");
    if (stack_->currentWidget() == pdfView_)
        return QStringLiteral("pdf");
    if (stack_->currentWidget() == textView_)
        return QStringLiteral("text");
    return QStringLiteral("facts");
}

void FilePreviewPanel::showItem(int index) {
    currentIndex_ = std::max(index, 0);
    currentURL_ = index >= 0 && dataSource_ ? dataSource_->previewItemAt(*this, index) : std::nullopt;
    image_ = QImage();
    pdfDocument_->close();
    textView_->clear();
    if (!currentURL_ || !currentURL_->isLocalFile()) {
        setWindowTitle(QString());
        factsIcon_->clear();
        factsName_->clear();
        factsDetail_->clear();
        stack_->setCurrentWidget(factsView_);
        return;
    }
    const QString path = currentURL_->toLocalFile();
    const int count = dataSource_->numberOfPreviewItems(*this);
    setWindowTitle(
        count > 1 ? QStringLiteral("%1 (%2/%3)").arg(QFileInfo(path).fileName()).arg(index + 1).arg(count)
                  : QFileInfo(path).fileName());
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.name().startsWith(u"image/")) {
        const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
        const QSize bound = screen ? screen->size() * screen->devicePixelRatio() : QSize(2048, 2048);
        if (const auto image =
                ImageDownsampler::downsample(*currentURL_, std::max(bound.width(), bound.height()))) {
            image_ = image->image;
            stack_->setCurrentWidget(imageView_);
            fitImage();
            return;
        }
    } else if (type.inherits(QStringLiteral("application/pdf"))) {
        if (pdfDocument_->load(path) == QPdfDocument::Error::None) {
            stack_->setCurrentWidget(pdfView_);
            return;
        }
    } else if (type.inherits(QStringLiteral("text/plain"))) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            textView_->setPlainText(decoder(file.read(textPreviewBytes)));
            stack_->setCurrentWidget(textView_);
            return;
        }
    }
    factsIcon_->setPixmap(QPixmap::fromImage(Platform::thumbnailGenerator()->fileIcon(path, 128)));
    factsName_->setText(QFileInfo(path).fileName());
    factsDetail_->setText(FileMetadata::describe(path).value_or(QString()));
    stack_->setCurrentWidget(factsView_);
}

void FilePreviewPanel::fitImage() {
    if (image_.isNull())
        return;
    const QSize area = imageView_->size() * devicePixelRatioF();
    QImage fitted = image_.width() > area.width() || image_.height() > area.height()
                        ? image_.scaled(area, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                        : image_;
    QPixmap pixmap = QPixmap::fromImage(fitted);
    pixmap.setDevicePixelRatio(devicePixelRatioF());
    imageView_->setPixmap(pixmap);
}

void FilePreviewPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitImage();
}

void FilePreviewPanel::keyPressEvent(QKeyEvent* event) {
    if (delegate_ && delegate_->handleEvent(*this, event)) {
        event->accept();
        return;
    }
    const int count = dataSource_ ? dataSource_->numberOfPreviewItems(*this) : 0;
    switch (event->key()) {
    case Qt::Key_Escape:
        dismiss();
        return;
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (count > 0)
            showItem((currentIndex_ + count - 1) % count);
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (count > 0)
            showItem((currentIndex_ + 1) % count);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
