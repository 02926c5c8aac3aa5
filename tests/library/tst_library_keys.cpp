// The library window's keys: the decision table, and key presses routed through the
// handler: consumed commands, the search field's keys and other windows' keys untouched.
#include "library/LibraryKeyHandler.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QVBoxLayout>

using Decision = LibraryKeyHandler::Decision;
Q_DECLARE_METATYPE(std::optional<QString>)

class TestLibraryKeys : public QObject {
    Q_OBJECT
private slots:
    void decide_data();
    void decide();
    void routedKeys();
};

void TestLibraryKeys::decide_data() {
    QTest::addColumn<int>("keyCode");
    QTest::addColumn<bool>("command");
    QTest::addColumn<std::optional<QString>>("characters");
    QTest::addColumn<bool>("hostWindow");
    QTest::addColumn<bool>("editing");
    QTest::addColumn<Decision>("decision");
    const std::optional<QString> none;
    const auto text = [](const char* characters) {
        return std::optional<QString>(QString::fromUtf8(characters));
    };
    QTest::newRow("return opens") << 36 << false << text("\r") << true << false << Decision::open;
    QTest::newRow("keypad enter opens") << 76 << false << text("\u0003") << true << false << Decision::open;
    QTest::newRow("space previews") << 49 << false << text(" ") << true << false << Decision::quickLook;
    QTest::newRow("delete") << 51 << false << none << true << false << Decision::remove;
    QTest::newRow("forward delete") << 117 << false << none << true << false << Decision::remove;
    QTest::newRow("ctrl+delete") << 51 << true << none << true << false << Decision::remove;
    QTest::newRow("ctrl+forward delete") << 117 << true << none << true << false << Decision::remove;
    QTest::newRow("ctrl+return passes") << 36 << true << text("\r") << true << false << Decision::passThrough;
    QTest::newRow("ctrl+space passes") << 49 << true << text(" ") << true << false << Decision::passThrough;
    QTest::newRow("ctrl+a") << 0 << true << text("a") << true << false << Decision::selectAll;
    QTest::newRow("ctrl+C upper case copies") << 8 << true << text("C") << true << false << Decision::copy;
    QTest::newRow("ctrl+e") << 14 << true << text("e") << true << false << Decision::annotate;
    QTest::newRow("ctrl+p") << 35 << true << text("p") << true << false << Decision::pin;
    QTest::newRow("ctrl+r") << 15 << true << text("r") << true << false << Decision::reveal;
    QTest::newRow("ctrl+o") << 31 << true << text("o") << true << false << Decision::open;
    QTest::newRow("letters by character, not key code")
        << 0 << true << text("\u0444") << true << false << Decision::passThrough;
    QTest::newRow("ctrl without characters") << 0 << true << none << true << false << Decision::passThrough;
    QTest::newRow("other letter") << 6 << false << text("z") << true << false << Decision::passThrough;
    QTest::newRow("search field editing")
        << 49 << false << text(" ") << true << true << Decision::passThrough;
    QTest::newRow("other window") << 36 << false << text("\r") << false << false << Decision::passThrough;
}

void TestLibraryKeys::decide() {
    QFETCH(int, keyCode);
    QFETCH(bool, command);
    QFETCH(std::optional<QString>, characters);
    QFETCH(bool, hostWindow);
    QFETCH(bool, editing);
    QTEST(LibraryKeyHandler::decide(quint16(keyCode), command, characters, hostWindow, editing), "decision");
}

void TestLibraryKeys::routedKeys() {
    QWidget window;
    auto* search = new QLineEdit(&window);
    auto* grid = new QListWidget(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(search);
    layout->addWidget(grid);
    window.show();
    QWidget other;
    other.show();

    QStringList calls;
    auto handler = std::make_unique<LibraryKeyHandler>(grid);
    const auto note = [&](const char* name) {
        return [&calls, name] { calls.append(QString::fromUtf8(name)); };
    };
    handler->install({note("quickLook"), note("open"), note("remove"), note("selectAll"), note("copy"),
                      note("annotate"), note("pin"), note("reveal")});

    search->setFocus();
    QTest::keyClick(search, Qt::Key_Space);
    QTest::keyClick(search, Qt::Key_Return);
    QCOMPARE(calls, QStringList());
    QCOMPARE(search->text(), QStringLiteral(" "));

    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Space, Qt::ShiftModifier);
    QTest::keyClick(grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Backspace, Qt::ControlModifier);
    QTest::keyClick(grid, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(&other, Qt::Key_Return);
    QCOMPARE(calls, (QStringList{"quickLook", "selectAll", "remove", "open"}));

    // Gone with the handler: nothing is acted on afterwards.
    handler.reset();
    QTest::keyClick(grid, Qt::Key_Space);
    QCOMPARE(calls.size(), 4);
}

QTEST_MAIN(TestLibraryKeys)
#include "tst_library_keys.moc"
