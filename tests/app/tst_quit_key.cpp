// The tray's Quit key in the program's own windows: Ctrl+Q chooses the Quit item from a
// window and from a text field in it, but not where the window or a widget uses the key
// itself, not in a full-screen overlay and not while a modal question waits; other
// modifiers are other keys.
#include "app/delegate/QuitKeyFilter.h"
#include "app/delegate/StatusMenu.h"

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScreen>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A widget with a use of its own for Ctrl+Q.
class KeyTaker : public QWidget {
public:
    int taken = 0;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Q && event->modifiers() == Qt::ControlModifier) {
            ++taken;
            event->accept();
            return;
        }
        QWidget::keyPressEvent(event);
    }
};

} // namespace

class TestQuitKey : public QObject {
    Q_OBJECT
private slots:
    void theQuitItemsKey() {
        const StatusMenuEntry item = StatusMenu::quitItem();
        QCOMPARE(item.command, std::optional(StatusMenuCommand::quit));
        QVERIFY(item.key);
        QCOMPARE(item.key->label(), QStringLiteral("Ctrl+Q"));
        // The menu's last item is that very item.
        QCOMPARE(StatusMenu::build(StatusMenuState()).last(), item);
    }

    void inTheProgramsWindows_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("quits");
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("a window") << "window" << ctrl << true;
        QTest::newRow("a text field") << "field" << ctrl << true;
        QTest::newRow("plain Q in a text field types") << "field" << int(Qt::NoModifier) << false;
        QTest::newRow("Ctrl+Shift+Q") << "field" << int(Qt::ControlModifier | Qt::ShiftModifier) << false;
        QTest::newRow("Ctrl+Alt+Q") << "window" << int(Qt::ControlModifier | Qt::AltModifier) << false;
        QTest::newRow("a widget that uses the key") << "taker" << ctrl << false;
        QTest::newRow("a window shortcut on the key") << "shortcut" << ctrl << false;
        QTest::newRow("a full-screen overlay") << "overlay" << ctrl << false;
        QTest::newRow("a modal question") << "modal" << ctrl << false;
    }
    void inTheProgramsWindows() {
        QFETCH(QString, setup);
        QFETCH(int, modifiers);
        QFETCH(bool, quits);
        QList<StatusMenuEntry> chosen;
        QuitKeyFilter filter(StatusMenu::quitItem(), [&](const StatusMenuEntry& entry) { chosen << entry; });
        qApp->installEventFilter(&filter);

        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* field = new QLineEdit(&window);
        auto* taker = new KeyTaker;
        taker->setFocusPolicy(Qt::StrongFocus);
        layout->addWidget(field);
        layout->addWidget(taker);
        int shortcutRuns = 0;
        if (setup == QLatin1String("shortcut")) {
            auto* shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q), &window);
            connect(shortcut, &QShortcut::activated, this, [&] { ++shortcutRuns; });
        }
        if (setup == QLatin1String("overlay")) {
            window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
            window.setGeometry(QGuiApplication::primaryScreen()->geometry());
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QWidget* target = &window;
        if (setup == QLatin1String("field"))
            target = field;
        else if (setup == QLatin1String("taker"))
            target = taker;
        QDialog question(&window);
        if (setup == QLatin1String("modal")) {
            question.setModal(true);
            question.show();
            QVERIFY(QTest::qWaitForWindowActive(&question));
            target = &question;
        }
        target->setFocus();

        QTest::keyClick(target, Qt::Key_Q, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(chosen.size(), quits ? 1 : 0);
        if (quits)
            QCOMPARE(chosen.first(), StatusMenu::quitItem());
        if (setup == QLatin1String("field"))
            QCOMPARE(field->text(), modifiers == Qt::NoModifier ? QStringLiteral("q") : QString());
        if (setup == QLatin1String("taker"))
            QCOMPARE(taker->taken, 1);
        if (setup == QLatin1String("shortcut"))
            QCOMPARE(shortcutRuns, 1);
    }
};

QTEST_MAIN(TestQuitKey)
#include "tst_quit_key.moc"
