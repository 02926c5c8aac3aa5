#include "app/settingspages/CaptureSaveFolderPicker.h"
#include "platform/PreferencesStore.h"
#include "platform/fake/FakeFolderChooser.h"
#include "platform/fake/RecordingDesktopFiles.h"
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QDialog>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

// The save-folder control's rules over a fake folder dialog, a private user-defaults
// store and a temporary Pictures folder.
class TestSaveFolderPicker : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect); }
    void cleanupTestCase() { BuildTarget::overrideCurrentForTesting(std::nullopt); }
    void nothingStoredShowsAndRevealsTheDefault();
    void legacyPathBecomesTheChoice();
    void choosing_data();
    void choosing();
    void dialogAttachesToTheVisibleWindowOrItsOpenDialog();
    void resetReturnsToTheDefault();
};

namespace {

struct Fixture {
    QTemporaryDir root;
    ScopedPreferencesStore defaults;
    ScopedBackend<FolderChooser, FakeFolderChooser> chooser;
    ScopedBackend<DesktopFiles, RecordingDesktopFiles> desktop;
    ScopedSystemLog log;

    QString pictures() const { return root.filePath("Pictures"); }
    QString defaultFolder() const { return pictures() + "/Brenza"; }
    CaptureFileSystem fileSystem() const {
        const QString folder = pictures();
        return {[folder]() -> std::optional<QString> { return folder; }, root.filePath("home")};
    }
    std::unique_ptr<CaptureSaveFolderPicker> picker() {
        return std::make_unique<CaptureSaveFolderPicker>(*defaults, fileSystem());
    }
    std::optional<QString> storedFolder() const {
        const auto data = defaults->dataForKey("capture.saveFolderBookmark");
        return data ? std::optional(QString::fromUtf8(*data)) : std::nullopt;
    }
};

} // namespace

void TestSaveFolderPicker::nothingStoredShowsAndRevealsTheDefault() {
    Fixture fixture;
    auto picker = fixture.picker();
    QCOMPARE(picker->folder(), fixture.defaultFolder());
    QCOMPARE(picker->label(), QStringLiteral("Brenza"));
    QCOMPARE(picker->toolTip(), fixture.defaultFolder());
    QVERIFY(!picker->canReset());
    QVERIFY(!QFileInfo::exists(fixture.defaultFolder()));
    picker->reveal();
    QVERIFY(QFileInfo(fixture.defaultFolder()).isDir());
    QCOMPARE(fixture.desktop->revealed, (QList<QList<QUrl>>{{QUrl::fromLocalFile(fixture.defaultFolder())}}));
}

void TestSaveFolderPicker::legacyPathBecomesTheChoice() {
    Fixture fixture;
    const QString older = fixture.root.filePath("older");
    fixture.defaults->setString("capture.saveFolder", older);
    auto picker = fixture.picker();
    QCOMPARE(picker->folder(), older);
    QCOMPARE(picker->label(), QStringLiteral("older"));
    QVERIFY(!fixture.defaults->objectForKey("capture.saveFolder"));
    QCOMPARE(fixture.storedFolder(), std::optional(older));
    QVERIFY(picker->canReset());
}

void TestSaveFolderPicker::choosing_data() {
    QTest::addColumn<QString>("answer"); // "-": cancelled; "@": inside the temporary folder
    QTest::addColumn<bool>("kept");
    QTest::addColumn<QString>("line");
    QTest::newRow("cancelled") << "-" << false << "";
    QTest::newRow("writable folder") << "@chosen" << true << "";
    QTest::newRow("relative path")
        << "chosen" << false
        << "could not bookmark capture.saveFolderBookmark folder chosen; keeping previous "
           "choice";
    QTest::newRow("folder nobody can write")
        << "/proc" << false
        << "could not use capture.saveFolderBookmark folder /proc, which cannot "
           "be written; keeping previous choice";
    QTest::newRow("a file") << "@file" << false << "which cannot be written";
    QTest::newRow("missing folder") << "@gone" << false << "which cannot be written";
}

void TestSaveFolderPicker::choosing() {
    QFETCH(QString, answer);
    QFETCH(bool, kept);
    QFETCH(QString, line);
    Fixture fixture;
    const QString previous = fixture.root.filePath("previous");
    QVERIFY(QDir().mkpath(previous));
    QVERIFY(QDir().mkpath(fixture.root.filePath("chosen")));
    QFile file(fixture.root.filePath("file"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    fixture.defaults->setData("capture.saveFolderBookmark", previous.toUtf8());
    if (answer.startsWith('@'))
        answer = fixture.root.filePath(answer.mid(1));
    if (answer != "-")
        fixture.chooser->answer = answer;
    auto picker = fixture.picker();
    QSignalSpy changed(picker.get(), &CaptureSaveFolderPicker::folderChanged);

    picker->choose();
    QCOMPARE(fixture.chooser->requests.size(), 1);
    const FolderChooser::Request& request = fixture.chooser->requests.constFirst();
    QCOMPARE(request.startFolder, previous);
    QCOMPARE(request.title, L(QStringLiteral("capture.saveFolder")));
    QVERIFY(!request.parent);
    const QString shown = kept ? answer : previous;
    QCOMPARE(fixture.storedFolder(), std::optional(shown));
    QCOMPARE(picker->folder(), shown);
    QCOMPARE(changed.size(), kept ? 1 : 0);
    QVERIFY(picker->canReset());
    const QStringList lines = fixture.log.lines();
    if (line.isEmpty()) {
        QVERIFY2(lines.isEmpty(), qPrintable(lines.join('\n')));
    } else {
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.constFirst().contains(line), qPrintable(lines.constFirst()));
    }
    // Nothing was written into the chosen folder to find out that it can be written.
    if (kept)
        QCOMPARE(QDir(answer).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
}

void TestSaveFolderPicker::dialogAttachesToTheVisibleWindowOrItsOpenDialog() {
    Fixture fixture;
    auto picker = fixture.picker();
    QWidget window;
    auto* control = new QWidget(&window);
    // A hidden window: the dialog stands free.
    picker->choose(control);
    QVERIFY(!fixture.chooser->requests.last().parent);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    picker->choose(control);
    QCOMPARE(fixture.chooser->requests.last().parent, static_cast<QWidget*>(&window));
    // A dialog open on the window, and one on that: the last one carries it.
    auto* sheet = new QDialog(&window);
    sheet->show();
    auto* inner = new QDialog(sheet);
    inner->show();
    picker->choose(control);
    QCOMPARE(fixture.chooser->requests.last().parent, static_cast<QWidget*>(inner));
}

void TestSaveFolderPicker::resetReturnsToTheDefault() {
    Fixture fixture;
    fixture.defaults->setData("capture.saveFolderBookmark", fixture.root.filePath("mine").toUtf8());
    fixture.defaults->setString("capture.saveFolder", "~/Old");
    auto picker = fixture.picker();
    QSignalSpy changed(picker.get(), &CaptureSaveFolderPicker::folderChanged);
    QVERIFY(picker->canReset());
    picker->reset();
    QVERIFY(!fixture.defaults->objectForKey("capture.saveFolderBookmark"));
    QVERIFY(!fixture.defaults->objectForKey("capture.saveFolder"));
    QCOMPARE(picker->label(), QStringLiteral("Brenza"));
    QCOMPARE(changed.size(), 1);
    QVERIFY(!picker->canReset());
}

QTEST_MAIN(TestSaveFolderPicker)
#include "tst_save_folder_picker.moc"
