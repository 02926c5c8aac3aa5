#include "platform/fake/FakeScreens.h"
#include "preview/FilePreviewController.h"
#include "preview/FilePreviewPanel.h"
#include "shared/services/PrivateTemporaryFolder.h"

#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

// The owner of the panel, as the capture library window is: it hands the panel to
// the controller while controlling it and closes the controller when control ends.
class Owner final : public FilePreviewPanelController {
public:
    explicit Owner(FilePreviewController& controller) : controller_(controller) {}
    int ended = 0;
    void beginFilePreviewPanelControl(FilePreviewPanel& panel) override {
        panel.setDataSource(&controller_);
        panel.setDelegate(&controller_);
    }
    void endFilePreviewPanelControl(FilePreviewPanel&) override {
        ++ended;
        controller_.handleClose();
    }

private:
    FilePreviewController& controller_;
};

FilePreviewController::PayloadProvider provider(FilePreviewPayload payload, int* calls) {
    return [payload, calls] {
        ++*calls;
        return QtFuture::makeReadyFuture(payload);
    };
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

} // namespace

class TestServicesFilePreview : public QObject {
    Q_OBJECT
private slots:
    void initialState();
    void dataPayloadsGoToPrivateFiles();
    void extensionsAreReduced_data();
    void extensionsAreReduced();
    void refusesFoldersItDoesNotOwn();
    void closeRemovesOnlyItsOwnFiles();
    void toggleShowsAndHides();
    void emptyPayloadsKeepTheState();
    void dataSourceAndDelegate();
    void closeWithNothingShownStillReports();

private:
    QTemporaryDir dir_;
    FakeScreens screens_{{FakeScreens::display(QRectF(0, 0, 1440, 900))}};
    // The tests' one panel, made when first shown, as the program's is.
    FilePreviewPanelHolder panels_{screens_};
};

void TestServicesFilePreview::initialState() {
    FilePreviewController controller(panels_);
    QVERIFY(controller.items().empty());
    QVERIFY(!controller.onClose);
    QCOMPARE(controller.tempDir(), QDir(qEnvironmentVariable("XDG_RUNTIME_DIR")).filePath("tovra-ql"));
    // Creating a controller creates nothing, and asking for visibility creates no panel.
    QVERIFY(!QFileInfo::exists(controller.tempDir()));
    QVERIFY(!controller.isVisible());
    QVERIFY(!panels_.existing());
}

void TestServicesFilePreview::dataPayloadsGoToPrivateFiles() {
    FilePreviewController controller(panels_);
    const QList<QUrl> urls = controller.materialize(FilePreviewPayload::data("PNGBYTES", "png"));
    QCOMPARE(urls.size(), 1);
    const QFileInfo file(urls.first().toLocalFile());
    QCOMPARE(file.absolutePath(), controller.tempDir());
    QVERIFY2(QRegularExpression("^preview-[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.png$")
                 .match(file.fileName())
                 .hasMatch(),
             qPrintable(file.fileName()));
    QFile content(file.filePath());
    QVERIFY(content.open(QIODevice::ReadOnly));
    QCOMPARE(content.readAll(), QByteArray("PNGBYTES"));
    QCOMPARE(QFileInfo(controller.tempDir()).permissions() & 0x0077, QFileDevice::Permissions());
    // Each show writes a new file.
    QVERIFY(controller.materialize(FilePreviewPayload::data("PNGBYTES", "png")) != urls);
    const QList<QUrl> files{QUrl::fromLocalFile("/tmp/a.png")};
    QCOMPARE(controller.materialize(FilePreviewPayload::files(files)), files);
    QVERIFY(controller.materialize(FilePreviewPayload::none()).isEmpty());
    controller.handleClose();
}

void TestServicesFilePreview::extensionsAreReduced_data() {
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("plain") << "pdf"
                           << ".pdf";
    QTest::newRow("path") << "../../etc/passwd"
                          << ".etcpasswd";
    QTest::newRow("separators") << "p n/g;rm"
                                << ".pngrm";
    QTest::newRow("long") << "abcdefghijklmnop"
                          << ".abcdefghij";
    QTest::newRow("only symbols") << "../"
                                  << "";
    QTest::newRow("not ascii") << "pñg"
                               << ".pg";
}

void TestServicesFilePreview::extensionsAreReduced() {
    QFETCH(QString, extension);
    QFETCH(QString, suffix);
    FilePreviewController controller(panels_, dir_.filePath("reduce"), nullptr);
    const QList<QUrl> urls = controller.materialize(FilePreviewPayload::data("x", extension));
    QCOMPARE(urls.size(), 1);
    const QString name = QFileInfo(urls.first().toLocalFile()).fileName();
    QCOMPARE(name.mid(QStringLiteral("preview-").size() + 36), suffix);
    QCOMPARE(QFileInfo(urls.first().toLocalFile()).absolutePath(), dir_.filePath("reduce"));
    controller.handleClose();
}

void TestServicesFilePreview::refusesFoldersItDoesNotOwn() {
    QTemporaryDir target;
    QVERIFY(QFile::link(target.path(), dir_.filePath("linked")));
    FilePreviewController linked(panels_, dir_.filePath("linked"), nullptr);
    QVERIFY(linked.materialize(FilePreviewPayload::data("x", "png")).isEmpty());
    QVERIFY(entries(target.path()).isEmpty());

    QVERIFY(QDir(dir_.path()).mkdir("open"));
    QVERIFY(QFile::setPermissions(dir_.filePath("open"), QFileDevice::Permissions(0x7755)));
    FilePreviewController open(panels_, dir_.filePath("open"), nullptr);
    QCOMPARE(open.materialize(FilePreviewPayload::data("x", "png")).size(), 1);
    QCOMPARE(QFileInfo(dir_.filePath("open")).permissions() & 0x0077, QFileDevice::Permissions());
    open.handleClose();

    if (::geteuid() != 0)
        QSKIP("changing a folder's owner needs root");
    QVERIFY(QDir(dir_.path()).mkdir("foreign"));
    QVERIFY(::chown(QFile::encodeName(dir_.filePath("foreign")).constData(), 12345, 12345) == 0);
    FilePreviewController foreign(panels_, dir_.filePath("foreign"), nullptr);
    QVERIFY(foreign.materialize(FilePreviewPayload::data("x", "png")).isEmpty());
    QVERIFY(entries(dir_.filePath("foreign")).isEmpty());
}

void TestServicesFilePreview::closeRemovesOnlyItsOwnFiles() {
    FilePreviewController controller(panels_);
    controller.materialize(FilePreviewPayload::data("one", "png"));
    controller.materialize(FilePreviewPayload::data("two", "txt"));
    QCOMPARE(entries(controller.tempDir()).size(), 2);
    controller.handleClose();
    QVERIFY(!QFileInfo::exists(controller.tempDir()));

    controller.materialize(FilePreviewPayload::data("three", "png"));
    QFile other(QDir(controller.tempDir()).filePath("someone-else"));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.close();
    controller.handleClose();
    QCOMPARE(entries(controller.tempDir()), QStringList{"someone-else"});
    QVERIFY(other.remove());
}

void TestServicesFilePreview::toggleShowsAndHides() {
    FilePreviewController controller(panels_);
    Owner owner(controller);
    panels_.panel().setController(&owner);
    int closes = 0;
    controller.onClose = [&] { ++closes; };
    QFile text(dir_.filePath("notes.txt"));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("some notes\n");
    text.close();
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(Qt::green);
    QVERIFY(image.save(dir_.filePath("green.png")));
    const QList<QUrl> files{QUrl::fromLocalFile(dir_.filePath("green.png")),
                            QUrl::fromLocalFile(text.fileName())};

    int calls = 0;
    controller.toggle(provider(FilePreviewPayload::files(files), &calls));
    QTRY_VERIFY(controller.isVisible());
    QCOMPARE(calls, 1);
    QCOMPARE(controller.items().size(), std::size_t(2));
    QCOMPARE(controller.items()[1].previewItemURL(), files[1]);
    FilePreviewPanel* panel = &panels_.panel();
    QCOMPARE(panel->currentViewKind(), QStringLiteral("image"));
    QTest::keyClick(panel, Qt::Key_Right);
    QCOMPARE(panel->currentViewKind(), QStringLiteral("text"));
    QCOMPARE(panel->currentURL(), files[1]);

    // Visible: the toggle hides the panel without asking for a payload; the close follows.
    controller.toggle(provider(FilePreviewPayload::files(files), &calls));
    QVERIFY(!controller.isVisible());
    QCOMPARE(calls, 1);
    QCOMPARE(closes, 1);
    QVERIFY(controller.items().empty());

    // Hidden but existing: shown again with the new payload, written to a private file.
    controller.toggle(provider(FilePreviewPayload::data("plain text", "txt"), &calls));
    QTRY_VERIFY(controller.isVisible());
    QCOMPARE(calls, 2);
    QCOMPARE(controller.items().size(), std::size_t(1));
    QCOMPARE(panel->currentViewKind(), QStringLiteral("text"));
    // The space bar closes the panel through the delegate; the file goes with it.
    QTest::keyClick(panel, Qt::Key_Space);
    QVERIFY(!controller.isVisible());
    QCOMPARE(closes, 2);
    QCOMPARE(owner.ended, 2);
    QVERIFY(!QFileInfo::exists(controller.tempDir()));
    panel->setController(nullptr);
}

void TestServicesFilePreview::emptyPayloadsKeepTheState() {
    FilePreviewController controller(panels_);
    FilePreviewPanel* panel = &panels_.panel();
    QImage image(8, 8, QImage::Format_RGB32);
    QVERIFY(image.save(dir_.filePath("kept.png")));
    int calls = 0;
    controller.toggle(
        provider(FilePreviewPayload::files({QUrl::fromLocalFile(dir_.filePath("kept.png"))}), &calls));
    QTRY_VERIFY(controller.isVisible());
    panel->hide();
    for (const FilePreviewPayload& payload : {FilePreviewPayload::none(), FilePreviewPayload::files({})}) {
        controller.toggle(provider(payload, &calls));
        QTest::qWait(50);
        QVERIFY(!controller.isVisible());
        QCOMPARE(controller.items().size(), std::size_t(1));
    }
    QCOMPARE(calls, 3);
    controller.handleClose();
}

void TestServicesFilePreview::dataSourceAndDelegate() {
    FilePreviewController controller(panels_);
    FilePreviewPanel* panel = &panels_.panel();
    QImage image(8, 8, QImage::Format_RGB32);
    QVERIFY(image.save(dir_.filePath("item.png")));
    int calls = 0;
    controller.toggle(
        provider(FilePreviewPayload::files({QUrl::fromLocalFile(dir_.filePath("item.png"))}), &calls));
    QTRY_VERIFY(controller.isVisible());
    QCOMPARE(controller.numberOfPreviewItems(*panel), 1);
    QCOMPARE(controller.previewItemAt(*panel, 0), QUrl::fromLocalFile(dir_.filePath("item.png")));
    QCOMPARE(controller.previewItemAt(*panel, 1), std::nullopt);
    QCOMPARE(controller.previewItemAt(*panel, -1), std::nullopt);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent arrow(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QVERIFY(!controller.handleEvent(*panel, &escape));
    QVERIFY(!controller.handleEvent(*panel, &arrow));
    QVERIFY(controller.isVisible());
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier);
    QVERIFY(controller.handleEvent(*panel, &space));
    QVERIFY(!controller.isVisible());
    controller.handleClose();
}

void TestServicesFilePreview::closeWithNothingShownStillReports() {
    FilePreviewController controller(panels_, dir_.filePath("never-made"), nullptr);
    int closes = 0;
    controller.onClose = [&] { ++closes; };
    controller.handleClose();
    QCOMPARE(closes, 1);
    QVERIFY(controller.items().empty());
    QVERIFY(!QFileInfo::exists(dir_.filePath("never-made")));
}

QTEST_MAIN(TestServicesFilePreview)
#include "tst_FilePreview.moc"
