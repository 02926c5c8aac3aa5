#include "preview/FilePreviewView.h"

#include "shared/services/FileMetadata.h"
#include "shared/services/ImageDownsampler.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeDatabase>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfView>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStackedWidget>
#include <QStringDecoder>
#include <QVBoxLayout>

namespace {

// A font file's sample sheet: its family name, the alphabet and digits, and a sentence at
// growing sizes, on the window colour.
class FontSampleSheet final : public QWidget {
public:
    QStringList families;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().color(QPalette::Base));
        if (families.isEmpty())
            return;
        painter.setPen(palette().color(QPalette::Text));
        const QString family = families.first();
        double y = 16;
        auto line = [&](const QString& text, int size) {
            QFont font(family);
            font.setPixelSize(size);
            painter.setFont(font);
            const QFontMetricsF metrics(font);
            y += metrics.ascent();
            painter.drawText(QPointF(16, y), metrics.elidedText(text, Qt::ElideRight, width() - 32));
            y += metrics.descent() + size * 0.35;
        };
        line(family, 36);
        line(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"), 20);
        line(QStringLiteral("abcdefghijklmnopqrstuvwxyz"), 20);
        line(QStringLiteral("0123456789 .,;:!?&@()"), 20);
        for (const int size : {12, 18, 24, 36, 48})
            line(QStringLiteral("The quick brown fox jumps over the lazy dog"), size);
    }
};

bool isFontType(const QMimeType& type) {
    return type.inherits(QStringLiteral("font/ttf")) || type.inherits(QStringLiteral("font/otf")) ||
           type.inherits(QStringLiteral("font/collection")) ||
           type.inherits(QStringLiteral("application/x-font-ttf")) ||
           type.inherits(QStringLiteral("application/x-font-otf"));
}

} // namespace

FilePreviewView::FilePreviewView(std::function<QImage(const QString&, int)> factsIcon, QWidget* parent)
    : QWidget(parent), iconProvider_(std::move(factsIcon)) {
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
    fontView_ = new FontSampleSheet();
    factsView_ = new QWidget(stack_);
    auto* factsLayout = new QVBoxLayout(factsView_);
    factsIcon_ = new QLabel(factsView_);
    factsName_ = new QLabel(factsView_);
    factsDetail_ = new QLabel(factsView_);
    for (QLabel* label : {factsIcon_, factsName_, factsDetail_})
        label->setAlignment(Qt::AlignCenter);
    factsName_->setTextFormat(Qt::PlainText);
    factsDetail_->setTextFormat(Qt::PlainText);
    QFont nameFont = factsName_->font();
    nameFont.setBold(true);
    factsName_->setFont(nameFont);
    factsLayout->addStretch();
    factsLayout->addWidget(factsIcon_);
    factsLayout->addWidget(factsName_);
    factsLayout->addWidget(factsDetail_);
    factsLayout->addStretch();
    for (QWidget* view : {static_cast<QWidget*>(imageView_), static_cast<QWidget*>(pdfView_),
                          static_cast<QWidget*>(textView_), fontView_, factsView_})
        stack_->addWidget(view);
    stack_->setCurrentWidget(factsView_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(stack_);
}

FilePreviewView::~FilePreviewView() {
    // The document closes after the PDF view is gone; the view must not hear it.
    pdfView_->setDocument(nullptr);
    releaseFont();
}

FilePreviewView::Kind FilePreviewView::kindFor(const QString& path) {
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    if (type.name().startsWith(u"image/"))
        return Kind::image;
    if (type.inherits(QStringLiteral("application/pdf")))
        return Kind::pdf;
    if (isFontType(type))
        return Kind::font;
    if (type.inherits(QStringLiteral("text/plain")))
        return Kind::text;
    return Kind::facts;
}

QString FilePreviewView::toRawValue(Kind kind) {
    switch (kind) {
    case Kind::image:
        return QStringLiteral("image");
    case Kind::pdf:
        return QStringLiteral("pdf");
    case Kind::text:
        return QStringLiteral("text");
    case Kind::font:
        return QStringLiteral("font");
    case Kind::facts:
        break;
    }
    return QStringLiteral("facts");
}

void FilePreviewView::clear() {
    image_ = QImage();
    pdfDocument_->close();
    textView_->clear();
    releaseFont();
    factsIcon_->clear();
    factsName_->clear();
    factsDetail_->clear();
    kind_ = Kind::facts;
    stack_->setCurrentWidget(factsView_);
}

void FilePreviewView::showFile(const QString& path) {
    clear();
    switch (kindFor(path)) {
    case Kind::image:
        if (showImage(path))
            return;
        break;
    case Kind::pdf:
        if (pdfDocument_->load(path) == QPdfDocument::Error::None) {
            kind_ = Kind::pdf;
            stack_->setCurrentWidget(pdfView_);
            return;
        }
        break;
    case Kind::text: {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            // Read bounded: the beginning of a huge file, never all of it.
            QStringDecoder decoder(QStringDecoder::Utf8);
            textView_->setPlainText(decoder(file.read(textPreviewBytes)));
            kind_ = Kind::text;
            stack_->setCurrentWidget(textView_);
            return;
        }
        break;
    }
    case Kind::font:
        if (showFont(path))
            return;
        break;
    case Kind::facts:
        break;
    }
    showFacts(path);
}

bool FilePreviewView::showImage(const QString& path) {
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QSize bound = screen ? screen->size() * screen->devicePixelRatio() : QSize(2048, 2048);
    const auto image =
        ImageDownsampler::downsample(QUrl::fromLocalFile(path), std::max(bound.width(), bound.height()));
    if (!image)
        return false;
    image_ = image->image;
    kind_ = Kind::image;
    stack_->setCurrentWidget(imageView_);
    fitImage();
    return true;
}

bool FilePreviewView::showFont(const QString& path) {
    const int id = QFontDatabase::addApplicationFont(path);
    if (id < 0)
        return false;
    const QStringList families = QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        QFontDatabase::removeApplicationFont(id);
        return false;
    }
    fontID_ = id;
    static_cast<FontSampleSheet*>(fontView_)->families = families;
    kind_ = Kind::font;
    stack_->setCurrentWidget(fontView_);
    fontView_->update();
    return true;
}

void FilePreviewView::releaseFont() {
    if (fontID_ < 0)
        return;
    static_cast<FontSampleSheet*>(fontView_)->families.clear();
    QFontDatabase::removeApplicationFont(fontID_);
    fontID_ = -1;
}

QStringList FilePreviewView::fontFamilies() const {
    return static_cast<FontSampleSheet*>(fontView_)->families;
}

void FilePreviewView::showFacts(const QString& path) {
    kind_ = Kind::facts;
    stack_->setCurrentWidget(factsView_);
    if (iconProvider_)
        factsIcon_->setPixmap(QPixmap::fromImage(iconProvider_(path, 128)));
    factsName_->setText(QFileInfo(path).fileName());
    factsDetail_->setText(FileMetadata::describe(path).value_or(QString()));
}

QString FilePreviewView::factsName() const {
    return factsName_->text();
}

QString FilePreviewView::factsDetail() const {
    return factsDetail_->text();
}

void FilePreviewView::fitImage() {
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

void FilePreviewView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    fitImage();
}
