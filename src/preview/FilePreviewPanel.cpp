#include "preview/FilePreviewPanel.h"

#include "platform/Platform.h"
#include "platform/Screens.h"
#include "platform/ThumbnailGenerating.h"
#include "preview/FilePreviewView.h"
#include "shared/ui/WindowPlacement.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QVBoxLayout>

FilePreviewPanelHolder::~FilePreviewPanelHolder() {
    delete panel_.data();
}

FilePreviewPanel& FilePreviewPanelHolder::panel() {
    if (!panel_) {
        panel_ = new FilePreviewPanel(screens_);
        // Windows must go before the application object does.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, panel_, &QObject::deleteLater);
    }
    return *panel_;
}

FilePreviewPanel::FilePreviewPanel(const Screens& screens)
    : QWidget(nullptr, Qt::Tool | Qt::WindowStaysOnTopHint), screens_(screens) {
    setObjectName(QStringLiteral("FilePreviewPanel"));
    resize(width, height);
    view_ =
        new FilePreviewView([](const QString& path,
                               int pixels) { return Platform::thumbnailGenerator()->fileIcon(path, pixels); },
                            this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view_);
    // Views inside must not take the keys the panel and its delegate answer.
    view_->textView()->setFocusPolicy(Qt::NoFocus);
    view_->pdfView()->setFocusPolicy(Qt::NoFocus);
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
    if (!isVisible())
        placeOnScreen();
    show();
    raise();
    activateWindow();
}

void FilePreviewPanel::placeOnScreen() {
    if (!placed_) {
        placed_ = true;
        WindowPlacement::centre(*this, QSizeF(width, height), screens_, screens_.screenOfPointer());
        return;
    }
    // Where the user left it, fitted to the displays there are now.
    WindowPlacement::place(*this, screens_.fromQt(QRectF(geometry())), screens_);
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
    return FilePreviewView::toRawValue(view_->currentKind());
}

void FilePreviewPanel::showItem(int index) {
    currentIndex_ = std::max(index, 0);
    currentURL_ = index >= 0 && dataSource_ ? dataSource_->previewItemAt(*this, index) : std::nullopt;
    if (!currentURL_ || !currentURL_->isLocalFile()) {
        setWindowTitle(QString());
        view_->clear();
        return;
    }
    const QString path = currentURL_->toLocalFile();
    const int count = dataSource_->numberOfPreviewItems(*this);
    setWindowTitle(
        count > 1 ? QStringLiteral("%1 (%2/%3)").arg(QFileInfo(path).fileName()).arg(index + 1).arg(count)
                  : QFileInfo(path).fileName());
    view_->showFile(path);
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
