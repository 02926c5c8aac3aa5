#pragma once
// Shows one file as well as the program can without its application: a picture fitted to
// the view, a PDF's pages in a column scaled to the width, the beginning of a text file, a
// font's sample sheet; anything else as its icon, name and one-line facts. The preview
// panel and document stickers both show files through it.
#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class QPdfDocument;
class QPdfView;
class QPlainTextEdit;
class QStackedWidget;

class FilePreviewView : public QWidget {
    Q_OBJECT
public:
    enum class Kind { image, pdf, text, font, facts };

    // Text files are shown up to this many bytes.
    static constexpr qint64 textPreviewBytes = 1024 * 1024;

    // `factsIcon` gives the icon of a file shown by its facts, of the pixel size.
    explicit FilePreviewView(std::function<QImage(const QString& path, int pixels)> factsIcon = {},
                             QWidget* parent = nullptr);
    ~FilePreviewView() override;

    // The view a file gets, by its type alone.
    static Kind kindFor(const QString& path);
    static QString toRawValue(Kind kind);

    // Shows the file; a file that cannot be read as its type shows its facts.
    void showFile(const QString& path);
    // Shows nothing (the empty facts).
    void clear();

    Kind currentKind() const { return kind_; }
    QPdfView* pdfView() const { return pdfView_; }
    QPlainTextEdit* textView() const { return textView_; }
    // The font sample sheet; its families are those of the shown font file.
    QWidget* fontView() const { return fontView_; }
    QStringList fontFamilies() const;
    // The facts' name and detail lines.
    QString factsName() const;
    QString factsDetail() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool showImage(const QString& path);
    bool showFont(const QString& path);
    void showFacts(const QString& path);
    void fitImage();
    void releaseFont();

    std::function<QImage(const QString&, int)> iconProvider_;
    Kind kind_ = Kind::facts;
    QImage image_;
    int fontID_ = -1;
    QStackedWidget* stack_ = nullptr;
    QLabel* imageView_ = nullptr;
    QPdfView* pdfView_ = nullptr;
    QPdfDocument* pdfDocument_ = nullptr;
    QPlainTextEdit* textView_ = nullptr;
    QWidget* fontView_ = nullptr;
    QWidget* factsView_ = nullptr;
    QLabel* factsIcon_ = nullptr;
    QLabel* factsName_ = nullptr;
    QLabel* factsDetail_ = nullptr;
};
