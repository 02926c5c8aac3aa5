#include "platform/NotificationCenter.h"
#include "platform/fake/FakePanelWindows.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/fake/ManualScheduler.h"
#include "translation/TranslationEnvironment.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/CardDragControls.h"
#include "translationcard/CardTextEditor.h"
#include "translationcard/TranslationResultModel.h"
#include "translationcard/TranslationResultPanel.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

namespace {

// One horizontal card on a 1440 x 900 display, with a grip and a drag handle in it.
struct CardWindow {
    CardWindow() {
        preferences.setCardLayout(TranslationCardLayout::horizontal);
        TranslationCardServices services;
        services.preferences = &preferences;
        services.environment = environment.get();
        services.scheduler = &clock;
        model = std::make_unique<TranslationResultModel>(services, QImage(), QRectF(0, 0, 10, 10),
                                                         TranslationResultModel::Actions{});
        panel = std::make_unique<TranslationResultPanel>(*model, windows, screens, nullptr);
        panel->place({100, 100, 10, 10}, {});
        windows.showInFront(*panel);
        grip = new CardResizeGrip(panel.get());
        grip->move(panel->width() - CardResizeGrip::side, panel->height() - CardResizeGrip::side);
        handle = new CardWindowDragHandle(panel.get());
        handle->setGeometry(0, 0, panel->width(), 30);
    }

    // A press, moves and a release at global Qt positions, as the pointer does them.
    void drag(QWidget* widget, const QList<QPointF>& points) {
        auto send = [widget](QEvent::Type type, const QPointF& global, Qt::MouseButtons buttons) {
            QMouseEvent event(type, widget->mapFromGlobal(global), global, Qt::LeftButton, buttons,
                              Qt::NoModifier);
            QCoreApplication::sendEvent(widget, &event);
        };
        send(QEvent::MouseButtonPress, points.first(), Qt::LeftButton);
        for (const QPointF& point : points.mid(1))
            send(QEvent::MouseMove, point, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, points.last(), Qt::NoButton);
    }

    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    std::unique_ptr<TranslationEnvironment> environment = TranslationEnvironment::unavailable();
    TranslationPreferences preferences{
        {defaults, locale, center, nullptr, [] { return QStringLiteral("en"); }}};
    ManualScheduler clock;
    FakePanelWindows windows;
    FakeScreens screens{{FakeScreens::display({0, 0, 1440, 900})}};
    std::unique_ptr<TranslationResultModel> model;
    std::unique_ptr<TranslationResultPanel> panel;
    CardResizeGrip* grip = nullptr;
    CardWindowDragHandle* handle = nullptr;
};

CardTextEditor::Config config(const QString& text, double bottomInset = 0) {
    CardTextEditor::Config value;
    value.text = text;
    value.placeholder = QStringLiteral("Type to translate");
    value.bottomInset = bottomInset;
    return value;
}

} // namespace

class TestTranslationCardEditor : public QObject {
    Q_OBJECT

private slots:
    void gripResizesAndStoresTheSize() {
        CardWindow card;
        const QRectF start = card.panel->frameInScreen();
        QCOMPARE(start.size(), QSizeF(480, 280));
        const QPointF press = card.grip->mapToGlobal(QPointF(8, 8));
        card.drag(card.grip, {press, press + QPointF(40, 20), press + QPointF(100, 50)});
        const QRectF frame = card.panel->frameInScreen();
        QCOMPARE(frame.size(), QSizeF(580, 330));
        QCOMPARE(frame.x(), start.x());
        QCOMPARE(frame.y() + frame.height(), start.y() + start.height());
        QCOMPARE(card.preferences.cardSize(), std::optional<QSizeF>(QSizeF(580, 330)));
        // Back past the start: the minimum.
        const QPointF again = card.grip->mapToGlobal(QPointF(8, 8));
        card.drag(card.grip, {again, again - QPointF(900, 900)});
        QCOMPARE(card.panel->frameInScreen().size(), QSizeF(320, 180));
    }

    void handleDragSnapsBackInside() {
        CardWindow card;
        card.handle->setShowsGrabCursor(true);
        QCOMPARE(card.handle->cursor().shape(), Qt::OpenHandCursor);
        card.handle->setShowsGrabCursor(false);
        QVERIFY(!card.handle->testAttribute(Qt::WA_SetCursor));
        const QPointF press = card.handle->mapToGlobal(QPointF(20, 10));
        card.drag(card.handle, {press, press + QPointF(200, -300)});
        card.clock.advance(1.0);
        const QRectF frame = card.panel->frameInScreen();
        QVERIFY(QRectF(0, 0, 1440, 900).contains(frame));
        QCOMPARE(frame.y() + frame.height(), 900.0);
        QCOMPARE(card.panel->growthLimit(), 900.0 - 8);
    }

    void returnSubmits_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("submits");
        QTest::addColumn<QString>("text");
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << true << "Hello";
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true << "Hello";
        QTest::newRow("Shift+Return breaks the line")
            << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << "Hello\n";
    }
    void returnSubmits() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, submits);
        QFETCH(QString, text);
        CardTextEditor editor(config("Hello"));
        editor.moveCursor(QTextCursor::End);
        int submitted = 0;
        editor.onSubmit = [&] { ++submitted; };
        QTest::keyClick(&editor, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(submitted > 0, submits);
        QCOMPARE(editor.toPlainText(), text);
    }

    void editsAndHeightReports() {
        CardTextEditor editor(config(""));
        editor.resize(200, 100);
        QStringList changes;
        QList<double> heights;
        editor.onChange = [&](const QString& text) { changes.append(text); };
        editor.onHeightChange = [&](double height) { heights.append(height); };
        editor.show();
        QTest::keyClicks(&editor, "ab");
        QCOMPARE(changes, (QStringList{"a", "ab"}));
        QCoreApplication::processEvents();
        QCOMPARE(heights.size(), 1); // one line, one report
        QTest::keyClick(&editor, Qt::Key_Return, Qt::ShiftModifier);
        QCoreApplication::processEvents();
        QCOMPARE(heights.size(), 2);
        QVERIFY(heights[1] > heights[0]);

        // Text set from outside replaces the field only when it differs.
        editor.moveCursor(QTextCursor::Start);
        editor.apply(config("ab\n"));
        QCOMPARE(editor.textCursor().position(), 0);
        editor.apply(config("xyz"));
        QCOMPARE(editor.toPlainText(), QStringLiteral("xyz"));

        // A field narrower than 60 points reports nothing.
        CardTextEditor narrow(config(""));
        narrow.resize(50, 100);
        int reports = 0;
        narrow.onHeightChange = [&](double) { ++reports; };
        narrow.show();
        QTest::keyClicks(&narrow, "abc");
        QCoreApplication::processEvents();
        QCOMPARE(reports, 0);
    }

    // A placeholder longer than the field wraps inside it, and the height asked for holds
    // all its lines; the text the user types asks for its own height again.
    void longPlaceholderWraps() {
        CardTextEditor::Config wordy = config("");
        wordy.placeholder = QStringList(12, QStringLiteral("placeholder")).join(u' ');
        CardTextEditor editor(wordy);
        editor.resize(200, 60);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        const QFontMetricsF metrics(editor.font());
        QVERIFY2(editor.neededHeight() >= 3 * metrics.lineSpacing() + 2 * CardTextEditor::insetY,
                 qPrintable(QString::number(editor.neededHeight())));
        QCOMPARE(editor.rightInset(), 0.0);
        const QImage painted = editor.viewport()->grab().toImage();
        // Ink on the second line: the words went on rather than past the edge.
        const int secondLine = int(metrics.lineSpacing() * 1.5);
        bool inked = false;
        for (int x = 0; x < painted.width() && !inked; ++x)
            inked = painted.pixelColor(x, secondLine) != painted.pixelColor(painted.width() - 1, 0);
        QVERIFY(inked);
        editor.apply(config("ab"));
        QVERIFY(editor.neededHeight() < 2 * metrics.lineSpacing() + 2 * CardTextEditor::insetY);
    }

    void gutterOnlyWhileOverflowing() {
        CardTextEditor editor(config("one", 10));
        editor.resize(200, 80);
        editor.show();
        QCOMPARE(editor.rightInset(), 0.0);
        editor.apply(config(QStringList(12, QStringLiteral("line")).join(u'\n'), 10));
        QCOMPARE(editor.rightInset(), double(editor.style()->pixelMetric(QStyle::PM_ScrollBarExtent)));
        QCOMPARE(editor.bottomInset(), 10.0);
        editor.apply(config("one", 10));
        QCOMPARE(editor.rightInset(), 0.0);
        QCOMPARE(editor.bottomInset(), 10.0);
    }
};

QTEST_MAIN(TestTranslationCardEditor)
#include "tst_translation_card_editor.moc"
