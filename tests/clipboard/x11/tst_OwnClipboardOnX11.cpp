// Our writes against the real X11 CLIPBOARD selection, read by another process, and
// another process's write read by us. The other process is this executable started
// again in a helper role.
#include "clipboard/OwnClipboard.h"
#include "clipboard/OwnClipboardLedger.h"
#include "platform/BuildInfo.h"
#include "platform/ClipboardTypes.h"
#include "platform/linux/QtClipboard.h"
#include "support/PrivateXServer.h"

#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QMimeData>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QTextStream>
#include <QTimer>

namespace {

const char* roleVariable = "BRENZA_CLIPBOARD_ROLE";

// Prints every data format of the clipboard as "format<TAB>base64".
int dumpClipboard() {
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    QTextStream out(stdout);
    if (mime)
        for (const QString& format : mime->formats())
            if (format.contains(u'/') || format.contains(u'.'))
                out << format << '\t' << mime->data(format).toBase64() << '\n';
    return 0;
}

// Puts text with another program's source marker on the clipboard and serves it
// until the test ends this helper.
int writeClipboard(QGuiApplication& app) {
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), "from another program");
    mime->setData(QStringLiteral("org.nspasteboard.source"), "org.example.other");
    QGuiApplication::clipboard()->setMimeData(mime);
    QTextStream(stdout) << "ready\n" << Qt::flush;
    QTimer::singleShot(20000, &app, &QCoreApplication::quit);
    return app.exec();
}

QHash<QString, QByteArray> readFromAnotherProcess() {
    QProcess reader;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(roleVariable, QStringLiteral("dump"));
    reader.setProcessEnvironment(environment);
    reader.start(QCoreApplication::applicationFilePath(), {});
    // Our process must keep serving the selection while the reader converts it.
    if (!QTest::qWaitFor([&] { return reader.state() == QProcess::NotRunning; }, 30000))
        qWarning("the reading process did not finish within 30 s");
    QHash<QString, QByteArray> formats;
    for (const QByteArray& line : reader.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split('\t');
        if (parts.size() == 2)
            formats.insert(QString::fromUtf8(parts[0]), QByteArray::fromBase64(parts[1]));
    }
    return formats;
}

} // namespace

class TestOwnClipboardOnX11 : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void textWithMarkers();
    void pngWithMarkers();
    void fileURLs();
    void anotherProgramsWriteIsOneChange();

private:
    std::unique_ptr<QtClipboard> clipboard_;
    OwnClipboardLedger ledger_;
    QByteArray bundle_;
};

void TestOwnClipboardOnX11::initTestCase() {
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    clipboard_ = std::make_unique<QtClipboard>(QGuiApplication::clipboard());
    bundle_ = BuildInfo::applicationID().value_or(QString()).toUtf8();
}

void TestOwnClipboardOnX11::textWithMarkers() {
    const qint64 before = clipboard_->changeCount();
    QVERIFY(OwnClipboard::writeString(OwnClipboardWrite::transient, QStringLiteral("hello X11 ✓"),
                                      *clipboard_, &ledger_));
    QCOMPARE(clipboard_->changeCount(), before + 1);
    const auto formats = readFromAnotherProcess();
    QCOMPARE(formats.value("text/plain;charset=utf-8"), QStringLiteral("hello X11 ✓").toUtf8());
    QCOMPARE(formats.value("text/plain"), QStringLiteral("hello X11 ✓").toUtf8());
    QCOMPARE(formats.value(ClipboardTypes::source), bundle_);
    QVERIFY(formats.contains(ClipboardTypes::transient));
    QCOMPARE(formats.value(ClipboardTypes::transient), QByteArray());
    // The selection notices of our own write do not count as further changes.
    QTest::qWait(300);
    QCOMPARE(clipboard_->changeCount(), before + 1);
    QCOMPARE(ledger_.entries().last(), (OwnClipboardLedger::Entry{before + 1, OwnClipboardWrite::transient}));
}

void TestOwnClipboardOnX11::pngWithMarkers() {
    QImage image(12, 8, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 128));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(image.save(&buffer, "PNG"));
    QVERIFY(OwnClipboard::writeData(OwnClipboardWrite::alreadyRecorded, png, ClipboardTypes::png, *clipboard_,
                                    &ledger_));
    const auto formats = readFromAnotherProcess();
    QCOMPARE(formats.value("image/png"), png);
    QCOMPARE(formats.value(ClipboardTypes::source), bundle_);
    QVERIFY(!formats.contains(ClipboardTypes::transient));
}

void TestOwnClipboardOnX11::fileURLs() {
    const QList<QUrl> urls{QUrl::fromLocalFile("/tmp/shot one.png"), QUrl::fromLocalFile("/tmp/two.png")};
    QVERIFY(OwnClipboard::writeFileURLs(OwnClipboardWrite::alreadyRecorded, urls, *clipboard_, &ledger_));
    const auto formats = readFromAnotherProcess();
    QCOMPARE(formats.value("text/uri-list"),
             QByteArray("file:///tmp/shot%20one.png\r\nfile:///tmp/two.png\r\n"));
    QCOMPARE(formats.value(ClipboardTypes::source), bundle_);
}

void TestOwnClipboardOnX11::anotherProgramsWriteIsOneChange() {
    const qint64 before = clipboard_->changeCount();
    QSignalSpy changes(clipboard_.get(), &Clipboard::changed);
    QProcess writer;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(roleVariable, QStringLiteral("write"));
    writer.setProcessEnvironment(environment);
    writer.start(QCoreApplication::applicationFilePath(), {});
    QTRY_VERIFY_WITH_TIMEOUT(writer.canReadLine(), 30000);
    QCOMPARE(writer.readLine().trimmed(), QByteArray("ready"));
    QTRY_COMPARE(clipboard_->changeCount(), before + 1);
    QTest::qWait(300);
    QCOMPARE(clipboard_->changeCount(), before + 1);
    QCOMPARE(changes.size(), 1);
    const QList<ClipboardItem> items = clipboard_->items();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.first().string(ClipboardTypes::plainText), QStringLiteral("from another program"));
    QCOMPARE(items.first().data(ClipboardTypes::source), QByteArray("org.example.other"));
    // Our writes fail once another program owns the clipboard, until we clear it.
    QVERIFY(!clipboard_->writeObjects({std::make_shared<ClipboardItem>()}));
    writer.kill();
    QVERIFY(writer.waitForFinished(10000));
}

int main(int argc, char** argv) {
    const QString role = qEnvironmentVariable(roleVariable);
    if (!role.isEmpty()) {
        QGuiApplication app(argc, argv);
        return role == u"dump" ? dumpClipboard() : writeClipboard(app);
    }
    // A server of our own: tests beside this one may use the clipboard of theirs.
    PrivateXServer server;
    QApplication app(argc, argv);
    TestOwnClipboardOnX11 test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_OwnClipboardOnX11.moc"
