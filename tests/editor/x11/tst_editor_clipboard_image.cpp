// The picture another program copies reaches the editor through the real X clipboard.
#include "../ImportTestSupport.h"
#include "editor/session/AnnotationImageImport.h"
#include "editor/session/ClipboardImageReader.h"
#include "platform/Clipboard.h"
#include "platform/ClipboardTypes.h"
#include "platform/Platform.h"
#include "support/PrivateXServer.h"

#include <QApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

class TestEditorClipboardImage : public QObject {
    Q_OBJECT

    std::unique_ptr<QProcess> owner;

    // xclip owns the CLIPBOARD with the data as its one target until it is stopped.
    void copyWithXclip(const QString& target, const QByteArray& data) {
        Clipboard& clipboard = Platform::generalClipboard();
        const qint64 before = clipboard.changeCount();
        owner = std::make_unique<QProcess>();
        owner->start("xclip", {"-quiet", "-selection", "clipboard", "-t", target, "-i"});
        QVERIFY(owner->waitForStarted());
        owner->write(data);
        owner->closeWriteChannel();
        const QString type = ClipboardTypes::typeForMimeType(target);
        QTRY_VERIFY_WITH_TIMEOUT(clipboard.changeCount() > before && clipboard.types().contains(type), 10000);
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable("xclip").isEmpty())
            QFAIL("xclip is a dependency of these tests (scripts/packages/editor.list)");
    }
    void cleanup() {
        if (owner) {
            owner->kill();
            owner->waitForFinished(5000);
            owner.reset();
        }
    }

    void readsThePictureAnotherProgramCopied() {
        const QImage picture = halvesPicture(64, 48);
        const QByteArray png = encodedPicture(picture, "png");
        copyWithXclip("image/png", png);
        Clipboard& clipboard = Platform::generalClipboard();

        const auto image = ClipboardImageReader::currentImage(clipboard);
        QVERIFY(image);
        QCOMPARE(image->size(), QSize(64, 48));
        QCOMPARE(image->pixel(5, 5), qRgb(255, 0, 0));
        QCOMPARE(image->pixel(60, 40), qRgb(0, 0, 255));

        // A paste keeps the copied bytes.
        QVERIFY(AnnotationImageImport::canImport(clipboard));
        const auto payload = AnnotationImageImport::payload(clipboard, 1000);
        QVERIFY(payload);
        QCOMPARE(payload->data, png);
    }

    void textIsNoPicture() {
        copyWithXclip("text/plain;charset=utf-8", "just words");
        Clipboard& clipboard = Platform::generalClipboard();
        QVERIFY(!ClipboardImageReader::currentImage(clipboard));
        QVERIFY(!AnnotationImageImport::canImport(clipboard));
    }
};

int main(int argc, char** argv) {
    // A server of our own: its clipboard is this test's alone.
    PrivateXServer server;
    if (!server.isRunning()) {
        std::fputs("tst_editor_clipboard_image: could not start Xvfb\n", stderr);
        return 1;
    }
    QApplication app(argc, argv);
    TestEditorClipboardImage test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_editor_clipboard_image.moc"
