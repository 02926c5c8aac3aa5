#include "clipboard/ClipboardMonitor.h"
#include "clipboard/GeneralClipboardSource.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/ClipboardTypes.h"
#include "platform/linux/QtClipboard.h"
#include "platform/linux/SystemClock.h"
#include "platform/linux/XcbActiveApplications.h"
#include "support/MainLoopWatch.h"

#include <QBuffer>
#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <cstdio>
#include <mutex>

namespace {

// The helper client: another X program that owns the clipboard with several targets.
int serveClipboard(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    auto* mime = new QMimeData;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    if (mode == "stall") {
        // Owns the clipboard, then leaves every request unanswered for a while.
        mime->setData("text/plain;charset=utf-8", "late answer");
        QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
        std::printf("ready\n");
        std::fflush(stdout);
        QThread::msleep(QString::fromLocal8Bit(argv[3]).toULong());
        return app.exec();
    }
    if (mode == "many") {
        // Ten formats; each request for data is told on standard output.
        class TellingMimeData final : public QMimeData {
        protected:
            QVariant retrieveData(const QString& format, QMetaType type) const override {
                std::printf("asked %s\n", qPrintable(format));
                std::fflush(stdout);
                // A slow owner: a fetch made on the reader's main thread would stall it this long.
                QThread::msleep(400);
                return QMimeData::retrieveData(format, type);
            }
        };
        delete mime;
        mime = new TellingMimeData;
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        mime->setData("image/png", png);
        mime->setData("text/plain;charset=utf-8", "words");
        mime->setData("text/html", "<b>words</b>");
        mime->setData("text/rtf", "{\\rtf1 words}");
        mime->setData("application/x-example-one", QByteArray(1000, 'a'));
        mime->setData("application/x-example-two", QByteArray(1000, 'b'));
        mime->setData("application/x-example-three", QByteArray(1000, 'c'));
        mime->setData("application/x-example-four", QByteArray(1000, 'd'));
        mime->setData("application/x-example-five", QByteArray(1000, 'e'));
        mime->setData("application/x-example-six", QByteArray(1000, 'f'));
    } else if (mode == "secret") {
        mime->setData("text/plain;charset=utf-8", "hunter2");
        mime->setData("x-kde-passwordManagerHint", "secret");
    } else {
        mime->setData("text/plain;charset=utf-8", "#336699");
        mime->setData("text/html", "<p>a &amp;lt; b</p>");
        mime->setData("org.nspasteboard.source", "org.example.Writer");
    }
    QGuiApplication::clipboard()->setMimeData(mime, QClipboard::Clipboard);
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

class MemoryStore final : public ClipStore {
public:
    ClipItem insert(const CapturedClip& clip) override {
        std::lock_guard lock(mutex);
        clips.append(clip);
        return {};
    }
    void enforceRetention(const RetentionPolicy&) override {}
    qsizetype count() {
        std::lock_guard lock(mutex);
        return clips.size();
    }
    std::mutex mutex;
    QList<CapturedClip> clips;
};

} // namespace

class TestClipboardReading : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void plainText();
    void uriList();
    void pngImage();
    void html();
    void severalTargetsFromAnotherClient();
    void passwordManagerSecretIsRefused();
    void monitorRecordsAnotherProgramsCopy();
    void stalledOwnerLeavesTheMainThreadFree();
    void typesAndOffersAskOnlyForWhatIsChosen();

private:
    // Another program takes the clipboard; returns once our clipboard saw the change.
    void copyWithXclip(const QString& target, const QByteArray& data);
    void copyWithHelper(const QString& mode);
    std::optional<CapturedClip> read();
    bool holds(const QString& type) const;

    QList<QProcess*> owners_;
    std::unique_ptr<QtClipboard> clipboard_;
    std::unique_ptr<XcbActiveApplications> applications_;
    std::unique_ptr<GeneralClipboardSource> source_;
    QTemporaryDir dir_;
};

void TestClipboardReading::initTestCase() {
    if (QStandardPaths::findExecutable("xclip").isEmpty())
        QFAIL("xclip is a dependency of these tests (scripts/packages/clipboard.list)");
}

void TestClipboardReading::init() {
    clipboard_ = std::make_unique<QtClipboard>(QGuiApplication::clipboard());
    applications_ = std::make_unique<XcbActiveApplications>();
    source_ = std::make_unique<GeneralClipboardSource>(*clipboard_, *applications_);
}

void TestClipboardReading::cleanup() {
    source_.reset();
    for (QProcess* owner : owners_) {
        owner->kill();
        owner->waitForFinished(5000);
        delete owner;
    }
    owners_.clear();
}

void TestClipboardReading::copyWithXclip(const QString& target, const QByteArray& data) {
    const qint64 before = source_->changeCount();
    auto* process = new QProcess;
    owners_.append(process);
    process->start("xclip", {"-quiet", "-selection", "clipboard", "-t", target, "-i"});
    QVERIFY(process->waitForStarted());
    process->write(data);
    process->closeWriteChannel();
    // Losing the previous owner is a change of its own; wait for the new content.
    const QString expected =
        target == "UTF8_STRING" ? ClipboardTypes::plainText : ClipboardTypes::typeForMimeType(target);
    QTRY_VERIFY_WITH_TIMEOUT(source_->changeCount() > before && holds(expected), 10000);
}

bool TestClipboardReading::holds(const QString& type) const {
    for (const Representation& representation : source_->snapshot().representations)
        if (representation.uti == type)
            return true;
    return false;
}

void TestClipboardReading::copyWithHelper(const QString& mode) {
    const qint64 before = source_->changeCount();
    auto* process = new QProcess;
    owners_.append(process);
    process->start(QCoreApplication::applicationFilePath(), {"--serve-clipboard", mode});
    QVERIFY(process->waitForReadyRead(10000));
    QTRY_VERIFY_WITH_TIMEOUT(source_->changeCount() > before &&
                                 (holds(ClipboardTypes::plainText) || holds(ClipboardTypes::concealed)),
                             10000);
}

std::optional<CapturedClip> TestClipboardReading::read() {
    return ClipboardReader{ThumbnailMaker{64}}.makeClip(source_->snapshot(), {},
                                                        QDateTime::currentDateTimeUtc());
}

void TestClipboardReading::plainText() {
    copyWithXclip("UTF8_STRING", "  caf\xC3\xA9 with\tlines\nsecond  ");
    const auto clip = read();
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::text);
    QCOMPARE(clip->plainText, QStringLiteral("  caf\u00E9 with\tlines\nsecond  "));
    QCOMPARE(clip->preview, QStringLiteral("caf\u00E9 with lines \u21A9\uFE0E second"));
}

void TestClipboardReading::uriList() {
    const QString png = dir_.filePath("shot 1.png");
    QImage(3, 2, QImage::Format_RGB32).save(png);
    copyWithXclip("text/uri-list", QUrl::fromLocalFile(png).toEncoded() + "\r\n");
    auto clip = read();
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::fileURL);
    QCOMPARE(clip->subkind, ClipSubkind::imageFile);
    QCOMPARE(clip->preview, QString("shot 1.png"));

    const QString other = dir_.filePath("notes.txt");
    copyWithXclip("text/uri-list", "# comment\r\n" + QUrl::fromLocalFile(png).toEncoded() + "\r\n" +
                                       QUrl::fromLocalFile(other).toEncoded() + "\r\n");
    clip = read();
    QVERIFY(clip);
    QCOMPARE(clip->representations.size(), 2); // one item per line
    QCOMPARE(clip->subkind, ClipSubkind::none);
}

void TestClipboardReading::pngImage() {
    QImage image(300, 120, QImage::Format_RGB32);
    image.fill(Qt::darkMagenta);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    copyWithXclip("image/png", bytes);
    const auto clip = read();
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::image);
    QCOMPARE(clip->preview, QStringLiteral("300 \u00D7 120"));
    QImage thumbnail;
    QVERIFY(clip->thumbnailPNG && thumbnail.loadFromData(*clip->thumbnailPNG));
    QCOMPARE(thumbnail.size(), QSize(64, 25));
}

void TestClipboardReading::html() {
    copyWithXclip("text/html", "<b>bold</b> and <i>more</i><!-- x");
    const auto clip = read();
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::html);
    QCOMPARE(clip->plainText, QString("bold and more"));
}

void TestClipboardReading::severalTargetsFromAnotherClient() {
    copyWithHelper("colour");
    const RawClipboard raw = source_->snapshot();
    QCOMPARE(raw.source.value_or(SourceApp{}).applicationID, QString("org.example.Writer"));
    const auto clip = read();
    QVERIFY(clip);
    QCOMPARE(clip->kind, ClipKind::html);
    QCOMPARE(clip->plainText, QString("#336699"));
    for (const Representation& representation : clip->representations)
        QVERIFY(representation.uti != ClipboardTypes::source);
}

void TestClipboardReading::passwordManagerSecretIsRefused() {
    copyWithHelper("secret");
    const RawClipboard raw = source_->snapshot();
    QCOMPARE(raw.representations, (Representations{{ClipboardTypes::concealed, ""}}));
    QVERIFY(!read());
}

void TestClipboardReading::monitorRecordsAnotherProgramsCopy() {
    OwnClipboardLedger ledger;
    auto store = std::make_shared<MemoryStore>();
    std::shared_ptr<ClipboardSource> source(source_.get(), [](ClipboardSource*) {});
    ClipboardMonitor monitor(source, ClipboardReader{}, store, std::make_shared<SystemClock>(),
                             CaptureConfig{}, ledger);
    monitor.start();
    copyWithXclip("UTF8_STRING", "from xclip");
    QTRY_COMPARE_WITH_TIMEOUT(store->count(), 1, 10000);
    QCOMPARE(store->clips.first().plainText, QString("from xclip"));
    copyWithHelper("secret");
    // The source has the secret's look (copyWithHelper waited for it); a poll on the
    // monitor's queue has dealt with that change once the queue is idle, and the pool
    // then holds any store it started.
    monitor.pollNow();
    monitor.waitUntilIdle();
    QThreadPool::globalInstance()->waitForDone();
    QCOMPARE(store->count(), 1);
    monitor.shutdown();
    QThreadPool::globalInstance()->waitForDone();
}

void TestClipboardReading::stalledOwnerLeavesTheMainThreadFree() {
    const qint64 before = source_->changeCount();
    auto* process = new QProcess;
    owners_.append(process);
    process->start(QCoreApplication::applicationFilePath(), {"--serve-clipboard", "stall", "1500"});
    QVERIFY(process->waitForReadyRead(10000));
    QElapsedTimer pending;
    pending.start();
    MainLoopWatch watch;
    QTRY_VERIFY_WITH_TIMEOUT(source_->changeCount() > before && holds(ClipboardTypes::plainText), 10000);
    // The content came once the owner answered; the loop turned all along (a read waiting
    // on the main thread would hold it for a second or more).
    QVERIFY2(pending.elapsed() >= 1000, qPrintable(QString::number(pending.elapsed())));
    QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
    const auto clip = read();
    QVERIFY(clip);
    QCOMPARE(clip->plainText, QString("late answer"));
}

// Asking which types another program offers reads no data, and a read of its offer
// fetches only the types the reader names, from the reader's thread.
void TestClipboardReading::typesAndOffersAskOnlyForWhatIsChosen() {
    // The recording source reads everything on each change; here nothing else reads.
    source_.reset();
    const qint64 before = clipboard_->changeCount();
    auto* process = new QProcess;
    owners_.append(process);
    process->start(QCoreApplication::applicationFilePath(), {"--serve-clipboard", "many"});
    QVERIFY(process->waitForReadyRead(10000));
    QCOMPARE(process->readLine().trimmed(), QByteArray("ready"));
    QTRY_VERIFY_WITH_TIMEOUT(clipboard_->changeCount() > before, 10000);
    // On a loaded machine the owner may answer the first request for its types too late for
    // the toolkit, which then offers none: asking again is what a reader does.
    QStringList types;
    const bool offersAll = QTest::qWaitFor(
        [&] {
            types = clipboard_->types();
            return types.contains(ClipboardTypes::png) && types.contains(ClipboardTypes::html) &&
                   types.contains(QStringLiteral("application/x-example-six"));
        },
        30000);
    QVERIFY2(offersAll, qPrintable(types.join(' ')));
    QTest::qWait(100);
    QCOMPARE(process->readAllStandardOutput(), QByteArray());

    MainLoopWatch watch;
    std::mutex mutex;
    QStringList offered;
    QList<ClipboardItem> fetched;
    bool done = false;
    clipboard_->readOffer([&](const Clipboard& offer) {
        const QStringList offerTypes = offer.types();
        const QList<ClipboardItem> items = offer.itemsOfTypes({ClipboardTypes::png});
        std::lock_guard lock(mutex);
        offered = offerTypes;
        fetched = items;
        done = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 std::lock_guard lock(mutex);
                                 return done;
                             }()),
                             10000);
    // The owner takes 400 ms over the data: fetched on the main thread, that would show here.
    QVERIFY2(watch.longestGapMilliseconds() < 300, qPrintable(watch.describe()));
    // The toolkit adds its own image pseudo-format to the types; the offer lists only
    // what the owner offers.
    for (const QString& type : offered)
        QVERIFY2(types.contains(type), qPrintable(type));
    QVERIFY2(offered.contains(ClipboardTypes::png) && offered.size() >= 10 &&
                 offered.size() + 1 >= types.size(),
             qPrintable(offered.join(' ') + " / " + types.join(' ')));
    QCOMPARE(fetched.size(), 1);
    QCOMPARE(fetched.first().types(), QStringList{ClipboardTypes::png});
    QVERIFY(!QImage::fromData(*fetched.first().data(ClipboardTypes::png), "PNG").isNull());
    QTest::qWait(100);
    QCOMPARE(process->readAllStandardOutput(), QByteArray("asked image/png\n"));
}

int main(int argc, char** argv) {
    if (argc >= 3 && qstrcmp(argv[1], "--serve-clipboard") == 0)
        return serveClipboard(argc, argv);
    QGuiApplication app(argc, argv);
    TestClipboardReading test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_ClipboardReading.moc"
