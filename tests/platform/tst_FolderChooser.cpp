#include "platform/linux/QtFolderChooser.h"

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTest>

// Qt's folder dialog: how it is attached and what it hands back.
class TestFolderChooser : public QObject {
    Q_OBJECT
private slots:
    void choosesOnAVisibleWindow();
    void standsFreeWithoutAVisibleWindowAndCancels();
};

namespace {

QFileDialog* openDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
            return dialog;
    return nullptr;
}

} // namespace

void TestFolderChooser::choosesOnAVisibleWindow() {
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkdir("Captures"));
    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    std::optional<std::optional<QString>> answer;
    QtFolderChooser chooser;
    chooser.chooseFolder({"Save Folder", "Choose…", root.path(), &window},
                         [&](const std::optional<QString>& folder) { answer = folder; });
    QFileDialog* dialog = openDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->parentWidget(), &window);
    QCOMPARE(dialog->windowModality(), Qt::WindowModal);
    QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Save Folder"));
    QCOMPARE(dialog->labelText(QFileDialog::Accept), QStringLiteral("Choose…"));
    QCOMPARE(QDir(dialog->directory()).canonicalPath(), QDir(root.path()).canonicalPath());
    dialog->selectFile(root.filePath("Captures"));
    static_cast<QDialog*>(dialog)->accept();
    QVERIFY(answer.has_value());
    QVERIFY(answer->has_value());
    QCOMPARE(QDir(**answer).canonicalPath(), QDir(root.filePath("Captures")).canonicalPath());
    QTRY_VERIFY(!openDialog());
}

void TestFolderChooser::standsFreeWithoutAVisibleWindowAndCancels() {
    QWidget hidden;
    std::optional<std::optional<QString>> answer;
    QtFolderChooser chooser;
    chooser.chooseFolder({"Save Folder", "Choose…", QDir::tempPath(), &hidden},
                         [&](const std::optional<QString>& folder) { answer = folder; });
    QFileDialog* dialog = openDialog();
    QVERIFY(dialog);
    QVERIFY(!dialog->parentWidget());
    QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
    dialog->reject();
    QVERIFY(answer.has_value());
    QVERIFY(!answer->has_value());
}

QTEST_MAIN(TestFolderChooser)
#include "tst_FolderChooser.moc"
