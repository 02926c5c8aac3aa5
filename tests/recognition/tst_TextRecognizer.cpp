#include "diagnostics/TextProcessingLog.h"
#include "platform/Platform.h"
#include "platform/fake/ScriptedTextRecognitionEngine.h"
#include "platform/linux/TesseractTextRecognitionEngine.h"
#include "recognition/OCRLanguagePreference.h"
#include "recognition/TextRecognizer.h"
#include "shared/ServicesImages.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"
#include "support/TestFonts.h"

#include <QElapsedTimer>
#include <QFuture>
#include <QPainter>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBrowser>
#include <QThread>
#include <QThreadPool>
#include <QVariantList>
#include <QtConcurrent/QtConcurrentRun>
#include <atomic>
#include <sys/resource.h>

Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

const QStringList twoLines{QStringLiteral("Hello World 2024"), QStringLiteral("Brenza reads text")};

// Waits for a future while the event loop runs, so continuations on this thread happen.
template <typename T> T await(QFuture<T> future) {
    // result() would block the event loop that finishes the future, so wait with it running first.
    if (!QTest::qWaitFor([&] { return future.isFinished(); }, 60000))
        qWarning("still waiting for the future after 60 s");
    return future.result();
}

QRectF normalizedFromTop(const QRect& rect, const QSize& size) {
    return QRectF(double(rect.left()) / size.width(),
                  double(size.height() - rect.bottom() - 1) / size.height(),
                  double(rect.width()) / size.width(), double(rect.height()) / size.height());
}

// A screen of prose in two columns, as the text-recognition bench reads it.
QImage twoColumnPage() {
    QImage image(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    QFont font = TestFonts::named(TestFonts::helveticaMetrics());
    font.setPixelSize(18);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QString sentence =
        QStringLiteral("The quick brown fox jumps over the lazy dog while the capture utility "
                       "reads %1 lines of text.");
    for (int column = 0; column < 2; ++column)
        for (int line = 0; line < 36; ++line)
            painter.drawText(40 + column * 940, 50 + line * 28, sentence.arg(line + column * 36));
    return image;
}

// A code editor window full of source text, as a capture of it holds it.
QImage editorWindow() {
    QString source;
    for (int function = 0; function < 12; ++function)
        source += QStringLiteral("// Returns the sum of the first %1 squares.\n"
                                 "int sumOfSquares%1(int limit) {\n"
                                 "    int total = 0; // %2 terms at most\n"
                                 "    for (int i = 1; i <= limit; ++i) total += i * i;\n"
                                 "    return total;\n}\n\n")
                      .arg(function + 1)
                      .arg((function + 1) * 7);
    QPlainTextEdit editor(source);
    QFont font = TestFonts::named(TestFonts::mono());
    font.setPixelSize(16);
    editor.setFont(font);
    editor.resize(1500, 1000);
    return editor.grab().toImage();
}

// A log viewer window: one entry a line, in a monospaced font.
QImage logWindow() {
    QString log;
    const QStringList events{QStringLiteral("capture saved to /home/ada/Pictures/Screenshot %1.png"),
                             QStringLiteral("copied %1 lines of text to the clipboard"),
                             QStringLiteral("recording stopped after %1 seconds, 1920x1080 at 30 fps")};
    for (int entry = 0; entry < 48; ++entry)
        log += QStringLiteral("2024-03-15 10:%1:%2 INFO ")
                   .arg(entry / 4 + 10)
                   .arg(entry * 7 % 60, 2, 10, QLatin1Char('0')) +
               events[entry % 3].arg(entry + 3) + u'\n';
    QPlainTextEdit viewer(log);
    QFont font = TestFonts::named(TestFonts::mono());
    font.setPixelSize(16);
    viewer.setFont(font);
    viewer.resize(1200, 1000);
    return viewer.grab().toImage();
}

// A help window with headings, paragraphs and a list.
QImage helpWindow() {
    QString html = QStringLiteral("<h1>Capturing your screen</h1>");
    for (int section = 1; section <= 4; ++section) {
        html += QStringLiteral("<h2>Step %1: choose what to capture</h2>").arg(section);
        html += QStringLiteral("<p>Press the shortcut and drag over the area you want. The size "
                               "of the selection is shown beside the pointer while you drag, "
                               "and the arrow keys move the edge you last touched.</p>");
        html += QStringLiteral("<ul><li>Space moves the whole selection</li>"
                               "<li>Escape leaves without capturing</li>"
                               "<li>Return copies the area to the clipboard</li></ul>");
    }
    QTextBrowser browser;
    QFont font = TestFonts::named(TestFonts::sans());
    font.setPixelSize(17);
    browser.setFont(font);
    browser.setHtml(html);
    browser.resize(1400, 1060);
    return browser.grab().toImage();
}

// A tall page as a scrolling capture of prose holds it: numbered lines at an even step, the
// rectangles they were drawn in given back. Ruled: a thin rule down each margin, so that no
// row of the page is plain background.
QImage tallPage(int height, bool ruled, QList<QRect>* drawn = nullptr) {
    QImage image(640, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(QColor(250, 250, 250));
    QPainter painter(&image);
    if (ruled) {
        painter.fillRect(QRect(8, 0, 2, height), QColor(120, 120, 120));
        painter.fillRect(QRect(628, 0, 2, height), QColor(120, 120, 120));
    }
    QFont font = TestFonts::named(TestFonts::helveticaMetrics());
    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QColor(30, 30, 30));
    const QFontMetrics metrics(font);
    int line = 0;
    for (int y = 20; y + metrics.height() < height - 12; y += 31) {
        const QString text = QStringLiteral("Line %1 of the tall page reads plainly").arg(++line);
        const QRect rect(30, y, metrics.horizontalAdvance(text), metrics.height());
        painter.drawText(rect, Qt::AlignLeft | Qt::AlignTop, text);
        if (drawn)
            drawn->append(rect);
    }
    return image;
}

// Process CPU time so far, user and system, in milliseconds.
double processCpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// Blocks each call until its caller cancels it (or ten seconds pass), and says whether it was.
class CancellableEngine final : public TextRecognitionEngine {
public:
    std::atomic<bool> started = false;
    std::atomic<bool> sawCancel = false;
    QStringList supportedLanguages() override { return {}; }
    std::optional<QList<TextObservation>> recognize(const QImage&, const QStringList&, bool,
                                                    const std::function<bool()>& isCancelled) override {
        started = true;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (isCancelled && isCancelled()) {
                sawCancel = true;
                return std::nullopt;
            }
            QThread::msleep(5);
        }
        return QList<TextObservation>{{"never cancelled", QRectF(0, 0, 1, 1), 1, {}}};
    }
};

QStringList lineTexts(const QList<TextObservation>& lines) {
    QStringList texts;
    for (const TextObservation& line : lines) {
        QStringList words;
        for (const RecognizedWordBox& word : line.words)
            words.append(word.text);
        texts.append(line.text + QStringLiteral(" | ") + words.join(u' '));
    }
    return texts;
}

} // namespace

class TestServicesRecognition : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void languages_data();
    void languages();
    void addForAppLanguage();
    void supportedFallsBackToTheDefaults();
    void tesseractLanguage_data();
    void tesseractLanguage();
    void installedLanguagesAreOffered();
    void recognizesLinesWithBoxesInReadingOrder();
    void transparentPaperCountsAsWhite();
    void largeImagesReadInPartsAsOneEngineReadsThem_data();
    void largeImagesReadInPartsAsOneEngineReadsThem();
    void bandCutsPreferBackgroundRows_data();
    void bandCutsPreferBackgroundRows();
    void tallImagesReadInBands_data();
    void tallImagesReadInBands();
    void cancelledTallReadStopsSoon();
    void cancellingTheFutureStopsTheEngine();
    void recognizeTextJoinsLinesAndFailsOnUndecodableData();
    void worksOffTheMainThreadAndReturnsThere();
    void languageListOfTheCall();

private:
    std::shared_ptr<TesseractTextRecognitionEngine> tesseract_ =
        std::make_shared<TesseractTextRecognitionEngine>();
    QStringList timingLines_;
};

void TestServicesRecognition::initTestCase() {
    TextProcessingLog::setEchoForTesting([this](const QString& line) { timingLines_.append(line); });
}

void TestServicesRecognition::languages_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QStringList>("effective");
    QTest::newRow("nothing stored") << QVariant() << QStringList{"zh-Hans", "zh-Hant", "en-US"};
    QTest::newRow("empty list") << QVariant(QVariantList{}) << QStringList{"zh-Hans", "zh-Hant", "en-US"};
    QTest::newRow("japanese alone") << QVariant(QVariantList{"ja-JP"}) << QStringList{"ja-JP", "en-US"};
    QTest::newRow("british and french")
        << QVariant(QVariantList{"en-GB", "fr-FR"}) << QStringList{"en-GB", "fr-FR"};
    QTest::newRow("not a string array")
        << QVariant(QVariantList{"de-DE", 4}) << QStringList{"zh-Hans", "zh-Hant", "en-US"};
    QTest::newRow("a string") << QVariant(QStringLiteral("de-DE"))
                              << QStringList{"zh-Hans", "zh-Hant", "en-US"};
    QTest::newRow("prefix is case-sensitive")
        << QVariant(QVariantList{"EN-us"}) << QStringList{"EN-us", "en-US"};
}

void TestServicesRecognition::languages() {
    QFETCH(QVariant, stored);
    QFETCH(QStringList, effective);
    ScopedPreferencesStore defaults;
    if (stored.isValid())
        defaults->setObject(OCRLanguagePreference::defaultsKey, stored);
    QCOMPARE(OCRLanguagePreference::languages(), effective);
    // Reading never writes.
    QCOMPARE(defaults->storedObjectForKey(OCRLanguagePreference::defaultsKey).value_or(QVariant()), stored);
}

void TestServicesRecognition::addForAppLanguage() {
    ScopedPreferencesStore defaults;
    OCRLanguagePreference::addForAppLanguage(QStringLiteral("en-US"));
    QVERIFY(!defaults->storedObjectForKey(OCRLanguagePreference::defaultsKey));
    OCRLanguagePreference::addForAppLanguage(QStringLiteral("ko-KR"));
    QCOMPARE(defaults->storedObjectForKey(OCRLanguagePreference::defaultsKey)->toStringList(),
             (QStringList{"zh-Hans", "zh-Hant", "en-US", "ko-KR"}));
}

void TestServicesRecognition::supportedFallsBackToTheDefaults() {
    {
        const ScopedBackend<TextRecognitionEngine, ScriptedTextRecognitionEngine> silent;
        QCOMPARE(OCRLanguagePreference::supported(), OCRLanguagePreference::defaultLanguages);
    }
    const ScopedBackend<TextRecognitionEngine, ScriptedTextRecognitionEngine> twoLanguages(
        QList<TextObservation>{}, QStringList{"en-US", "de-DE"});
    QCOMPARE(OCRLanguagePreference::supported(), (QStringList{"en-US", "de-DE"}));
}

void TestServicesRecognition::tesseractLanguage_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<std::optional<QString>>("language");
    QTest::newRow("en-US") << "en-US" << std::optional<QString>("eng");
    QTest::newRow("en-GB") << "en-GB" << std::optional<QString>("eng");
    QTest::newRow("de-DE") << "de-DE" << std::optional<QString>("deu");
    QTest::newRow("ja-JP") << "ja-JP" << std::optional<QString>("jpn");
    QTest::newRow("zh-Hans") << "zh-Hans" << std::optional<QString>("chi_sim");
    QTest::newRow("zh-Hant") << "zh-Hant" << std::optional<QString>("chi_tra");
    QTest::newRow("zh-TW") << "zh-TW" << std::optional<QString>("chi_tra");
    QTest::newRow("yue-Hant") << "yue-Hant" << std::optional<QString>("chi_tra");
    QTest::newRow("bare fr") << "fr" << std::optional<QString>("fra");
    QTest::newRow("unknown") << "tlh-KL" << std::optional<QString>();
    QTest::newRow("empty") << "" << std::optional<QString>();
}

void TestServicesRecognition::tesseractLanguage() {
    QFETCH(QString, code);
    QFETCH(std::optional<QString>, language);
    QCOMPARE(TesseractTextRecognitionEngine::tesseractLanguage(code), language);
}

void TestServicesRecognition::installedLanguagesAreOffered() {
    const QStringList supported = tesseract_->supportedLanguages();
    // The languages of the interface, each of which the install command gives data for.
    for (const char* code : {"en-US", "zh-Hans", "zh-Hant", "ja-JP", "ko-KR", "de-DE", "fr-FR", "es-ES"})
        QVERIFY2(supported.contains(QLatin1String(code)), code);
    // No data package for Italian is installed: not offered.
    QVERIFY(!supported.contains(QStringLiteral("it-IT")));
    QTemporaryDir empty;
    TesseractTextRecognitionEngine noData(empty.path());
    QVERIFY(noData.supportedLanguages().isEmpty());
}

void TestServicesRecognition::recognizesLinesWithBoxesInReadingOrder() {
    QList<QRect> drawn;
    const QImage image = ServicesImages::renderedText(twoLines, &drawn);
    TextRecognizer recognizer(QStringList{"en-US", "it-IT"}, tesseract_);
    timingLines_.clear();
    const QList<RecognizedLine> lines = await(recognizer.recognizeLines(image));
    QCOMPARE(lines.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(lines[i].text, twoLines[i]);
        QVERIFY(lines[i].confidence > 0.5f && lines[i].confidence <= 1.0f);
        // Lower-left origin: the box lies where the line was drawn, within a few pixels.
        const QRectF expected = normalizedFromTop(drawn[i], image.size());
        const QRectF box = lines[i].normalizedBox;
        QVERIFY2(std::abs(box.left() - expected.left()) < 0.02 &&
                     std::abs(box.right() - expected.right()) < 0.03,
                 qPrintable(QStringLiteral("line %1 x").arg(i)));
        QVERIFY2(box.top() >= expected.top() - 0.02 && box.bottom() <= expected.bottom() + 0.02,
                 qPrintable(QStringLiteral("line %1 y").arg(i)));
    }
    QVERIFY(lines[0].normalizedBox.top() > lines[1].normalizedBox.top());
    QCOMPARE(timingLines_.size(), 1);
    QVERIFY2(QRegularExpression(
                 QStringLiteral(R"(note  TextRecognizer recognizeLines: queued \d+ms \+ perform \d+ms )"
                                R"(\(900x300, 2 language\(s\), 2 line\(s\)\))"))
                 .match(timingLines_.first())
                 .hasMatch(),
             qPrintable(timingLines_.first()));
}

void TestServicesRecognition::transparentPaperCountsAsWhite() {
    const QImage image = ServicesImages::renderedText({twoLines[0]}, nullptr, true);
    const auto lines = tesseract_->recognize(image, {"en-US"}, true);
    QVERIFY(lines);
    QCOMPARE(lines->size(), 1);
    QCOMPARE(lines->first().text, twoLines[0]);
    QCOMPARE(lines->first().words.size(), 3);
    QCOMPARE(lines->first().words[2].text, QStringLiteral("2024"));
}

void TestServicesRecognition::largeImagesReadInPartsAsOneEngineReadsThem_data() {
    QTest::addColumn<QImage>("image");
    QTest::addColumn<int>("minimumLines");
    QTest::addColumn<bool>("parted");
    QTest::addColumn<int>("workers");
    QTest::newRow("two-column page") << twoColumnPage() << 72 << true << 4;
    // As many parts as the bench's eight cores make: runs of four and five lines.
    QTest::newRow("two-column page, eight workers") << twoColumnPage() << 72 << true << 8;
    // Read as a table: one engine.
    QTest::newRow("log viewer") << logWindow() << 40 << false << 4;
    QTest::newRow("help page") << helpWindow() << 25 << true << 4;
    // The layout finds unread marks among the indented lines: one engine reads it whole.
    QTest::newRow("code editor") << editorWindow() << 60 << false << 4;
}

void TestServicesRecognition::largeImagesReadInPartsAsOneEngineReadsThem() {
    QFETCH(QImage, image);
    QFETCH(int, minimumLines);
    QFETCH(bool, parted);
    QFETCH(int, workers);
    TesseractTextRecognitionEngine single(std::nullopt, 1);
    const auto expected = single.recognize(image, {"en-US"}, true);
    QVERIFY(expected);
    QCOMPARE(single.partsOfLatestCall(), 1);
    QVERIFY2(expected->size() >= minimumLines, qPrintable(QString::number(expected->size())));
    TesseractTextRecognitionEngine engine(std::nullopt, workers);
    const auto lines = engine.recognize(image, {"en-US"}, true);
    QVERIFY(lines);
    // The same lines in the same order, words included; nothing doubled where parts meet.
    QCOMPARE(lineTexts(*lines), lineTexts(*expected));
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QRectF box = (*lines)[i].normalizedBox;
        const QRectF wanted = (*expected)[i].normalizedBox;
        QVERIFY2(std::abs(box.top() - wanted.top()) < 0.005 && std::abs(box.left() - wanted.left()) < 0.005,
                 qPrintable((*lines)[i].text));
    }
    QCOMPARE(engine.partsOfLatestCall() > 1, parted);
    // A small image stays with one engine.
    QVERIFY(engine.recognize(image.copy(0, 0, 600, 300), {"en-US"}, true));
    QCOMPARE(engine.partsOfLatestCall(), 1);
}

void TestServicesRecognition::bandCutsPreferBackgroundRows_data() {
    QTest::addColumn<int>("height");
    QTest::addColumn<bool>("ruled");
    QTest::addColumn<int>("multiple");
    QTest::addColumn<int>("cuts");
    QTest::newRow("short enough to read whole") << 450 << false << 1 << 0;
    QTest::newRow("plain paper") << 1500 << false << 1 << 6;
    QTest::newRow("ruled margins: no row is plain") << 1500 << true << 1 << 6;
    // Seven bands fill no round of four workers: eight do.
    QTest::newRow("bands for full rounds of workers") << 1500 << false << 4 << 7;
    QTest::newRow("no bands shorter than a quarter") << 500 << false << 8 << 2;
}

// Cuts keep every band within its bound and fall between the lines, on plain background
// where there is some, else on the rows with the least ink.
void TestServicesRecognition::bandCutsPreferBackgroundRows() {
    QFETCH(int, height);
    QFETCH(bool, ruled);
    QFETCH(int, multiple);
    QFETCH(int, cuts);
    constexpr int bandRows = 300;
    QList<QRect> drawn;
    const QImage page = tallPage(height, ruled, &drawn);
    const QList<int> found = TesseractTextRecognitionEngine::bandCuts(page, bandRows, multiple);
    QCOMPARE(found.size(), qsizetype(cuts));
    int previous = 0;
    for (const int cut : found) {
        QVERIFY2(cut - previous <= bandRows && cut > previous, qPrintable(QString::number(cut)));
        previous = cut;
        // No glyph on the row cut: between the margins it is the paper's colour.
        for (int x = 20; x < 620; ++x)
            QVERIFY2(page.pixelColor(x, cut) == QColor(250, 250, 250), qPrintable(QString::number(cut)));
    }
    if (!found.isEmpty())
        QVERIFY(height - previous <= bandRows);
}

void TestServicesRecognition::tallImagesReadInBands_data() {
    QTest::addColumn<bool>("ruled");
    QTest::newRow("plain paper") << false;
    QTest::newRow("ruled margins") << true;
}

// Read in bands, a tall page gives each line once, in order, with its box where it was drawn
// in the whole picture, and the same lines as one engine reading it whole.
void TestServicesRecognition::tallImagesReadInBands() {
    QFETCH(bool, ruled);
    QList<QRect> drawn;
    const QImage page = tallPage(900, ruled, &drawn);
    TesseractTextRecognitionEngine whole(std::nullopt, 1, 100000);
    const auto expected = whole.recognize(page, {"en-US"}, true);
    QVERIFY(expected);
    QCOMPARE(whole.partsOfLatestCall(), 1);
    TesseractTextRecognitionEngine banded(std::nullopt, 3, 300);
    const auto lines = banded.recognize(page, {"en-US"}, true);
    QVERIFY(lines);
    QCOMPARE(banded.partsOfLatestCall(),
             int(TesseractTextRecognitionEngine::bandCuts(page, 300, 3).size()) + 1);
    QVERIFY(banded.partsOfLatestCall() >= 4);
    QCOMPARE(lineTexts(*lines), lineTexts(*expected));
    QCOMPARE(lines->size(), drawn.size());
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const QRectF box = (*lines)[i].normalizedBox;
        const QRectF wanted = normalizedFromTop(drawn[i], page.size());
        // Ink lies inside the rectangle the line was drawn in (normalized: y upwards).
        QVERIFY2(box.top() >= wanted.top() - 0.003 && box.bottom() <= wanted.bottom() + 0.003 &&
                     std::abs(box.left() - wanted.left()) < 0.02,
                 qPrintable((*lines)[i].text));
        // Words too are placed in the whole picture.
        for (const RecognizedWordBox& word : (*lines)[i].words)
            QVERIFY2(word.normalizedBox.center().y() > wanted.top() &&
                         word.normalizedBox.center().y() < wanted.bottom(),
                     qPrintable(word.text));
    }
}

// A tall page whose reading is cancelled midway gives none soon after, and no reading
// thread keeps working once the call has returned.
void TestServicesRecognition::cancelledTallReadStopsSoon() {
    const QImage page = tallPage(2400, false);
    TesseractTextRecognitionEngine engine(std::nullopt, 2, 300);
    std::atomic<int> asked = 0;
    std::atomic<bool> cancel = false;
    const std::function<bool()> isCancelled = [&] {
        ++asked;
        return cancel.load();
    };
    QElapsedTimer sinceCancel;
    QFuture<std::optional<QList<TextObservation>>> reading =
        QtConcurrent::run([&] { return engine.recognize(page, {"en-US"}, true, isCancelled); });
    // Cancelled once words are being read: the monitor asks between them.
    QVERIFY(QTest::qWaitFor([&] { return asked > 40 || reading.isFinished(); }, 120000));
    QVERIFY(!reading.isFinished());
    cancel = true;
    sinceCancel.start();
    QVERIFY(QTest::qWaitFor([&] { return reading.isFinished(); }, 60000));
    const qint64 stoppedMs = sinceCancel.elapsed();
    QVERIFY(!reading.result());
    // A band's layout is not interrupted, but it is bounded; whole, the page takes far longer.
    QVERIFY2(stoppedMs < 8000, qPrintable(QString::number(stoppedMs)));
    const int askedAtReturn = asked;
    const double cpuBefore = processCpuMs();
    QTest::qWait(400);
    QVERIFY2(processCpuMs() - cpuBefore < 150, qPrintable(QString::number(processCpuMs() - cpuBefore)));
    QCOMPARE(asked.load(), askedAtReturn);
}

// Cancelling the future of a text recognition reaches the engine, which stops.
void TestServicesRecognition::cancellingTheFutureStopsTheEngine() {
    auto engine = std::make_shared<CancellableEngine>();
    TextRecognizer recognizer(QStringList{"en-US"}, engine);
    QFuture<OCROutcome> future = recognizer.recognizeText(QImage(40, 20, QImage::Format_RGB32));
    QTRY_VERIFY(engine->started);
    QElapsedTimer clock;
    clock.start();
    future.cancel();
    QTRY_VERIFY_WITH_TIMEOUT(engine->sawCancel, 5000);
    QVERIFY(clock.elapsed() < 5000);
    QVERIFY(future.isCanceled());
    QThreadPool::globalInstance()->waitForDone();
}

void TestServicesRecognition::recognizeTextJoinsLinesAndFailsOnUndecodableData() {
    TextRecognizer recognizer(QStringList{"en-US"}, tesseract_);
    const QByteArray png = ServicesImages::encoded(ServicesImages::renderedText(twoLines), "png");
    QCOMPARE(await(recognizer.recognizeText(png)), OCROutcome::recognized(twoLines.join(u'\n')));
    // Pixels at hand read the same as their encoding; an image without pixels fails.
    QCOMPARE(await(recognizer.recognizeText(ServicesImages::renderedText(twoLines))),
             OCROutcome::recognized(twoLines.join(u'\n')));
    QCOMPARE(await(recognizer.recognizeText(QImage())), OCROutcome::failed());
    QCOMPARE(await(recognizer.recognizeText("not an image")), OCROutcome::failed());
    QImage blank(200, 100, QImage::Format_RGB32);
    blank.fill(Qt::white);
    QCOMPARE(await(recognizer.recognizeText(ServicesImages::encoded(blank, "png"))),
             OCROutcome::recognized(QString()));
    // An engine that cannot run recognition gives failed, and no lines.
    TextRecognizer broken(QStringList{"en-US"},
                          std::make_shared<ScriptedTextRecognitionEngine>(std::nullopt));
    QCOMPARE(await(broken.recognizeText(png)), OCROutcome::failed());
    QVERIFY(await(broken.recognizeLines(QImage(10, 10, QImage::Format_RGB32))).isEmpty());
}

void TestServicesRecognition::worksOffTheMainThreadAndReturnsThere() {
    auto engine = std::make_shared<ScriptedTextRecognitionEngine>(QList<TextObservation>{
        {"one", QRectF(0, 0.5, 1, 0.5), 0.9f, {}}, {"two", QRectF(0, 0, 1, 0.5), 0.8f, {}}});
    TextRecognizer recognizer(QStringList{"en-US"}, engine);
    QThread* resumedOn = nullptr;
    QList<RecognizedLine> delivered;
    auto done = recognizer.recognizeLines(QImage(40, 20, QImage::Format_RGB32))
                    .then(this, [&](const QList<RecognizedLine>& lines) {
                        resumedOn = QThread::currentThread();
                        delivered = lines;
                    });
    QTRY_VERIFY(done.isFinished());
    QCOMPARE(resumedOn, QThread::currentThread());
    QCOMPARE(engine->calls().size(), 1);
    QVERIFY(engine->calls().first().thread != QThread::currentThread());
    QCOMPARE(delivered, (QList<RecognizedLine>{{"one", QRectF(0, 0.5, 1, 0.5), 0.9f},
                                               {"two", QRectF(0, 0, 1, 0.5), 0.8f}}));
    QCOMPARE(
        await(recognizer.recognizeText(ServicesImages::encoded(QImage(4, 4, QImage::Format_RGB32), "png"))),
        OCROutcome::recognized(QStringLiteral("one\ntwo")));
    QVERIFY(engine->calls().last().usesLanguageCorrection);
}

void TestServicesRecognition::languageListOfTheCall() {
    ScopedPreferencesStore defaults;
    defaults->setObject(OCRLanguagePreference::defaultsKey, QVariantList{"ja-JP"});
    auto engine = std::make_shared<ScriptedTextRecognitionEngine>();
    const QImage image(8, 8, QImage::Format_RGB32);
    await(TextRecognizer(QStringList{"de-DE"}, engine).recognizeLines(image));
    await(TextRecognizer(QStringList{}, engine).recognizeLines(image));
    TextRecognizer following(std::nullopt, engine);
    await(following.recognizeLines(image));
    defaults->setObject(OCRLanguagePreference::defaultsKey, QVariantList{"fr-FR", "en-GB"});
    await(following.recognizeLines(image));
    const auto calls = engine->calls();
    QCOMPARE(calls.size(), 4);
    QCOMPARE(calls[0].languages, QStringList{"de-DE"});
    QCOMPARE(calls[1].languages, QStringList{});
    QCOMPARE(calls[2].languages, (QStringList{"ja-JP", "en-US"}));
    QCOMPARE(calls[3].languages, (QStringList{"fr-FR", "en-GB"}));
}

QTEST_MAIN(TestServicesRecognition)
#include "tst_TextRecognizer.moc"
