// The translation history page over a store in memory: the subtitle and the content
// states, the filter, deleting and clearing, the rows' copy mark, menu and reopening, when
// the page reads the store, and rows made only as they scroll into view.
#include "platform/ClipboardTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClipboard.h"
#include "platform/fake/FixedSystemLocale.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "shared/localization/LanguageDisplayName.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsSearchField.h"
#include "support/FakePlatform.h"
#include "translation/TranslationHistoryStore.h"
#include "translation/TranslationPreferences.h"
#include "translationcard/RegionTranslating.h"
#include "translationcard/TranslationHistoryList.h"
#include "translationcard/TranslationHistoryModel.h"
#include "translationcard/TranslationHistoryRow.h"
#include "translationcard/TranslationHistorySubPage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <atomic>
#include <future>

using Content = TranslationHistorySubPage::Content;
Q_DECLARE_METATYPE(Content)

namespace {

const QDateTime now = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC);

TranslationHistoryEntry entry(const QString& id, const QString& source, const QString& translation,
                              const QString& engine = QStringLiteral("Apertium"), bool isWord = false,
                              std::optional<QString> sourceLanguage = QStringLiteral("en")) {
    return {id, source, translation, sourceLanguage, QStringLiteral("es"), engine, now.addSecs(-60), isWord};
}

// A card controller that records what it is asked to reopen.
class RecordingCards final : public RegionTranslating {
public:
    struct Reopened {
        QString source;
        QString translation;
        TranslationLanguagePair pair;
        QString engine;
        bool operator==(const Reopened&) const = default;
    };
    void dismissTransient() override {}
    void dismissAll() override {}
    bool isPresenting() const override { return false; }
    void present(const QImage&, const QRectF&, const Actions&) override {}
    bool present(const QString& source, const QString& translation, const TranslationLanguagePair& pair,
                 const QString& engine) override {
        reopened.append({source, translation, pair, engine});
        return true;
    }
    QList<Reopened> reopened;
};

// Holds the store's queue at its next reading of the clock until opened (or 5 s passed),
// as a long file write would.
struct QueueGate {
    std::promise<void> opening;
    std::shared_future<void> opened = opening.get_future().share();
    std::atomic<bool> armed = false;
    std::atomic<bool> gaveUp = false;

    void pass() {
        if (armed.exchange(false) && opened.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
            gaveUp = true;
    }
    void open() { opening.set_value(); }
};

// The page in a window over a store in memory. Entries are recorded newest first in the
// order given (each a minute older than the one before).
struct Fixture {
    explicit Fixture(const QList<TranslationHistoryEntry>& stored = {}, bool enabled = true, int days = 30) {
        platform.install();
        preferences.setHistoryEnabled(enabled);
        preferences.setHistoryDays(days);
        for (qsizetype i = stored.size() - 1; i >= 0; --i) {
            TranslationHistoryEntry older = stored.at(i);
            older.createdAt = now.addSecs(-60 * (i + 1));
            store.record(older);
        }
    }

    TranslationHistorySubPage& show(bool waitForTheStore = true) {
        page =
            new TranslationHistorySubPage({{store, preferences}, center, {clipboard, clock, cards}}, &window);
        window.resize(640, 600);
        page->resize(640, 600);
        window.show();
        if (waitForTheStore)
            settle();
        return *page;
    }
    // The page's reads return at once: waits for the store's answer. The list takes its
    // size with the next layout pass.
    void settle() {
        QVERIFY(QTest::qWaitFor([this] { return !page->model().loading(); }));
        QApplication::processEvents();
    }

    QStringList listedIDs() const {
        QStringList ids;
        for (const auto& listed : page->list()->entries())
            ids.append(listed.id);
        return ids;
    }
    TranslationHistoryRow* row(int index) const { return page->list()->rows().value(index); }
    QString clipboardText() const {
        const auto items = clipboard.items();
        return items.isEmpty() ? QString()
                               : items.first().string(ClipboardTypes::plainText).value_or(QString());
    }
    void type(const QString& query) { page->searchField()->lineEdit()->setText(query); }
    // Answers the clear-all question with the button of that text.
    void answerClear(const QString& buttonText) {
        QMessageBox* box = page->clearConfirmation();
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            if (button->text() == buttonText)
                return button->click();
        QFAIL("no such button");
    }

    FakePlatform platform;
    InMemoryPreferencesStore defaults;
    FixedSystemLocale locale{{"en-US"}};
    NotificationCenter center;
    QueueGate gate;
    TranslationHistoryStore store{std::nullopt, [this] {
                                      gate.pass();
                                      return now;
                                  }};
    TranslationPreferences preferences{
        {defaults, locale, center, &store, [] { return QStringLiteral("en"); }}};
    FakeClipboard clipboard;
    ManualScheduler& clock = *platform.scheduler;
    RecordingCards cards;
    QWidget window;
    TranslationHistorySubPage* page = nullptr;
};

QList<TranslationHistoryEntry> three() {
    return {entry("a", "The lamp is on the table.", QString::fromUtf8("La lámpara está en la mesa.")),
            entry("b", "lamp", QString::fromUtf8("lámpara"), "DeepL", true),
            entry("c", "Good morning", QString::fromUtf8("Buenos días"), "OpenAI")};
}

void hover(QWidget* widget, bool inside) {
    if (inside) {
        QEnterEvent enter(QPointF(5, 5), widget->mapToGlobal(QPointF(5, 5)),
                          widget->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(widget, &enter);
    } else {
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(widget, &leave);
    }
}

} // namespace

class TestTranslationHistoryPage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // Dates in the rows are read in one zone whatever the machine's.
        qputenv("TZ", "UTC");
    }

    // The header and what fills the page

    void subtitle_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("subtitle");
        const QString counts = L("translate.history.count", QStringLiteral("3"), QStringLiteral("1"));
        const QString dot = QStringLiteral(" \u00B7 ");
        QTest::newRow("off, empty") << false << 30 << false << L("translate.history.off");
        QTest::newRow("off, with entries") << false << 30 << true << L("translate.history.off");
        QTest::newRow("on, empty") << true << 30 << false << L("translate.history.desc");
        QTest::newRow("30 days") << true << 30 << true
                                 << counts + dot + LCount("translate.history.window", 30);
        QTest::newRow("kept for ever") << true << 0 << true << counts + dot + L("history.forever");
    }
    void subtitle() {
        QFETCH(bool, enabled);
        QFETCH(int, days);
        QFETCH(bool, stored);
        Fixture f(stored ? three() : QList<TranslationHistoryEntry>{}, enabled, days);
        auto& page = f.show();
        QFETCH(QString, subtitle);
        QCOMPARE(page.subtitleText(), subtitle);
        // The counts are those of all entries, whatever the search shows.
        f.type(QStringLiteral("zzz"));
        QCOMPARE(page.subtitleText(), subtitle);
    }

    // The summary shows on one line beside the search field and the clear button, in the
    // room the settings window (700 wide, less its 176-point sidebar and a divider) leaves
    // the page, and in a wider window; the search field keeps 120 to 180 points.
    void subtitleKeepsOneLine_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("settings window") << 523;
        QTest::newRow("wide window") << 900;
    }
    void subtitleKeepsOneLine() {
        QFETCH(int, width);
        Fixture f(three());
        auto& page = f.show();
        f.window.resize(width, 600);
        page.resize(width, 600);
        QApplication::processEvents();
        const auto* subtitle = page.findChild<QLabel*>(QStringLiteral("historySubtitle"));
        QVERIFY(subtitle && subtitle->isVisible());
        const QFontMetrics metrics(subtitle->font());
        QVERIFY2(subtitle->width() >= metrics.horizontalAdvance(subtitle->text()),
                 qPrintable(QStringLiteral("%1 wide for %2").arg(subtitle->width()).arg(subtitle->text())));
        QVERIFY(subtitle->height() < 2 * metrics.lineSpacing());
        QVERIFY(subtitle->geometry().right() <
                page.searchField()->mapTo(subtitle->parentWidget(), QPoint()).x());
        QVERIFY(page.searchField()->width() >= 120 && page.searchField()->width() <= 180);
        if (width > 800)
            QCOMPARE(page.searchField()->width(), 180);
    }

    void contentStates_data() {
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("query");
        QTest::addColumn<Content>("content");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("empty, recording")
            << true << false << "" << Content::emptyState << "clock.arrow.circlepath"
            << L("translate.history.empty") << QStringList{};
        QTest::newRow("empty, not recording") << false << false << "" << Content::emptyState << "eye.slash"
                                              << L("translate.history.off") << QStringList{};
        QTest::newRow("not recording, entries kept") << false << true << "" << Content::list << ""
                                                     << "" << QStringList{"a", "b", "c"};
        QTest::newRow("spaces only") << true << true << "  \n " << Content::list << ""
                                     << "" << QStringList{"a", "b", "c"};
        QTest::newRow("no match") << true << true << "zebra" << Content::noMatches << "magnifyingglass"
                                  << L("translate.history.noMatches") << QStringList{};
        QTest::newRow("engine name") << true << true << "deep" << Content::list << ""
                                     << "" << QStringList{"b"};
        QTest::newRow("without accents, any case") << true << true << "LAMPARA" << Content::list << ""
                                                   << "" << QStringList{"a", "b"};
        QTest::newRow("trimmed, in the source") << true << true << " morning " << Content::list << ""
                                                << "" << QStringList{"c"};
    }
    void contentStates() {
        QFETCH(bool, enabled);
        QFETCH(bool, stored);
        QFETCH(QString, query);
        QFETCH(Content, content);
        QFETCH(QString, symbol);
        QFETCH(QString, text);
        QFETCH(QStringList, listed);
        Fixture f(stored ? three() : QList<TranslationHistoryEntry>{}, enabled);
        auto& page = f.show();
        if (!query.isEmpty())
            f.type(query);
        QCOMPARE(page.content(), content);
        QCOMPARE(page.placeholderSymbol(), symbol);
        QCOMPARE(page.placeholderText(), text);
        QCOMPARE(f.listedIDs(), listed);
        QCOMPARE(page.list()->isVisible(), content == Content::list);
        // The search field and the clear button are there whenever something is stored.
        QCOMPARE(page.searchField()->isVisible(), stored);
        QCOMPARE(page.clearButton()->isVisible(), stored);
    }

    // Deleting and clearing

    void deletingKeepsDividersAndStates() {
        Fixture f(three());
        auto& page = f.show();
        auto dividers = [&] {
            QList<bool> shown;
            for (TranslationHistoryRow* row : page.list()->rows())
                shown.append(row->showsDivider());
            return shown;
        };
        QCOMPARE(dividers(), (QList<bool>{true, true, false}));
        f.row(2)->deleteButton()->click();
        QCOMPARE(f.listedIDs(), (QStringList{"a", "b"}));
        QCOMPARE(dividers(), (QList<bool>{true, false}));
        QCOMPARE(f.store.entries(0).size(), 2);

        // The only match of a search goes: nothing matches any more.
        f.type(QStringLiteral("morning"));
        QCOMPARE(page.content(), Content::noMatches);
        f.type(QStringLiteral("table"));
        QCOMPARE(f.listedIDs(), QStringList{"a"});
        f.row(0)->deleteButton()->click();
        QCOMPARE(page.content(), Content::noMatches);
        QVERIFY(page.searchField()->isVisible());

        // The last of all goes: the empty state, without search field and clear button.
        f.type(QString());
        QMenu menu;
        f.row(0)->fillContextMenu(menu);
        menu.actions().last()->trigger();
        QCOMPARE(page.content(), Content::emptyState);
        QVERIFY(!page.searchField()->isVisible());
        QVERIFY(!page.clearButton()->isVisible());
        QVERIFY(f.store.entries(0).isEmpty());
    }

    void clearingAsksFirst() {
        Fixture f(three());
        auto& page = f.show();
        page.clearButton()->click();
        QVERIFY(page.model().confirmClear());
        QCOMPARE(page.clearConfirmation()->text(), L("translate.history.clear.confirm"));
        f.answerClear(L("common.cancel"));
        QVERIFY(!page.model().confirmClear());
        QCOMPARE(f.listedIDs(), (QStringList{"a", "b", "c"}));
        QCOMPARE(f.store.entries(0).size(), 3);

        page.clearButton()->click();
        f.answerClear(L("translate.history.clear"));
        QVERIFY(!page.model().confirmClear());
        QCOMPARE(page.content(), Content::emptyState);
        QVERIFY(page.model().all().isEmpty());
        QVERIFY(f.store.entries(0).isEmpty());
    }

    // Rows

    void copyMarkOutlivesTheHover() {
        Fixture f(three());
        f.show();
        TranslationHistoryRow* row = f.row(1);
        QVERIFY(!row->isStripVisible());
        hover(row, true);
        QVERIFY(row->isStripVisible());
        row->copyButton()->click();
        QCOMPARE(f.clipboardText(), QString::fromUtf8("lámpara"));
        QCOMPARE(row->copySymbol(), QStringLiteral("checkmark"));
        hover(row, false);
        QVERIFY(row->isStripVisible());
        // A second copy does not put the first one's end off.
        f.clock.advance(0.7);
        QMenu menu;
        row->fillContextMenu(menu);
        menu.actions().at(2)->trigger();
        QCOMPARE(f.clipboardText(), QStringLiteral("lamp"));
        f.clock.advance(0.6);
        QCOMPARE(row->copySymbol(), QStringLiteral("doc.on.doc"));
        QVERIFY(!row->isStripVisible());
        QVERIFY(!row->copied());
    }

    void contextMenuOrder() {
        Fixture f(three());
        f.show();
        QMenu menu;
        f.row(0)->fillContextMenu(menu);
        QStringList texts;
        for (QAction* action : menu.actions())
            texts.append(action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(texts, (QStringList{L("translate.history.openCard"), "-", L("translate.card.copySource"),
                                     L("translate.card.copy"), "-", L("common.delete")}));
    }

    void reopeningAsStored() {
        Fixture f({entry("x", "lamp", QString::fromUtf8("lámpara"), "DeepL", true, std::nullopt)});
        f.show();
        TranslationHistoryRow* row = f.row(0);
        const RecordingCards::Reopened expected{
            "lamp", QString::fromUtf8("lámpara"), {std::nullopt, "es"}, "DeepL"};
        row->openButton()->click();
        QTest::mouseDClick(row, Qt::LeftButton, {}, QPoint(row->width() - 4, row->height() - 4));
        // Over the selectable text too.
        QLabel* source = nullptr;
        for (QLabel* label : row->findChildren<QLabel*>())
            if (label->text() == QStringLiteral("lamp"))
                source = label;
        QVERIFY(source);
        QTest::mouseDClick(source, Qt::LeftButton, {}, QPoint(4, 4));
        QMenu menu;
        row->fillContextMenu(menu);
        menu.actions().first()->trigger();
        QCOMPARE(f.cards.reopened, (QList<RecordingCards::Reopened>{expected, expected, expected, expected}));
    }

    void metaLine() {
        Fixture f({entry("x", "lamp", QString::fromUtf8("lámpara"), "DeepL", true, std::nullopt),
                   entry("y", "Good morning", QString::fromUtf8("Buenos días"), "OpenAI")});
        f.show();
        const QString dot = QStringLiteral(" \u00B7 ");
        TranslationHistoryRow* word = f.row(0);
        QVERIFY(word->metaText().startsWith(QStringLiteral("? \u2192 ")));
        QCOMPARE(word->metaText(), LanguageDisplayName::pair(std::nullopt, "es") + dot + "DeepL" + dot +
                                       TranslationHistoryModel::timestamp(now.addSecs(-60)));
        QVERIFY(word->showsWordMark());
        QVERIFY(!f.row(1)->showsWordMark());
        QCOMPARE(f.row(1)->sourceText(), QStringLiteral("Good morning"));
        QCOMPARE(f.row(1)->translationText(), QString::fromUtf8("Buenos días"));
    }

    void timestampIsShortDateAndTime() {
        QString text = TranslationHistoryModel::timestamp(QDateTime(QDate(2024, 5, 1), QTime(9, 5), Qt::UTC));
        text.replace(QChar(0x202F), u' ');
        QCOMPARE(text, QStringLiteral("5/1/24, 9:05 AM"));
    }

    // Reading the store

    void readsOnShowingAndPreferenceChanges() {
        Fixture f(three());
        auto& page = f.show();
        TranslationHistoryEntry recorded = entry("new", "Thanks", "Gracias");
        recorded.createdAt = now;
        f.store.record(recorded);
        QCOMPARE(f.listedIDs().size(), 3);
        f.preferences.setTargetLanguage(QStringLiteral("fr"));
        f.settle();
        QCOMPARE(f.listedIDs().first(), QStringLiteral("new"));

        // Off screen, a change reads nothing; coming back does.
        page.hide();
        recorded = entry("newer", "Please", "Por favor");
        recorded.createdAt = now.addSecs(1);
        f.store.record(recorded);
        f.preferences.setTargetLanguage(QStringLiteral("de"));
        QCOMPARE(page.model().all().size(), 4);
        page.show();
        f.settle();
        QCOMPARE(f.listedIDs().first(), QStringLiteral("newer"));
    }

    // Coming on screen while the store is busy writing does not wait for it: the page
    // shows neither rows nor an "empty" placeholder until the store answers, after the
    // changes queued before the read.
    void showingDoesNotWaitForQueuedWrites() {
        Fixture f(three());
        f.gate.armed = true;
        f.store.prune(30); // holds the queue
        f.store.remove(QStringLiteral("b"));
        TranslationHistoryEntry recorded = entry("new", "Thanks", "Gracias");
        recorded.createdAt = now;
        f.store.record(recorded);
        auto& page = f.show(false);
        QApplication::processEvents();
        QVERIFY(page.model().loading());
        QVERIFY(page.model().all().isEmpty());
        QVERIFY(!page.list()->isVisible());
        for (QLabel* label : page.findChildren<QLabel*>())
            QVERIFY(!label->isVisible() || label->text() != L("translate.history.empty"));
        f.gate.open();
        f.settle();
        QVERIFY(!f.gate.gaveUp);
        QCOMPARE(page.content(), Content::list);
        QCOMPARE(f.listedIDs(), (QStringList{"new", "a", "c"}));
    }

    // Deleting or clearing while an answer is still to come: that answer was read before
    // the change, so the rows that come are read again after it, with nothing stale.
    void changesWhileAReadIsPendingLeaveNoStaleRows_data() {
        QTest::addColumn<bool>("clearAll");
        QTest::addColumn<QStringList>("listed");
        QTest::newRow("delete one") << false << QStringList{"a", "b"};
        QTest::newRow("clear all") << true << QStringList{};
    }
    void changesWhileAReadIsPendingLeaveNoStaleRows() {
        QFETCH(bool, clearAll);
        QFETCH(QStringList, listed);
        Fixture f(three());
        auto& page = f.show();
        f.gate.armed = true;
        f.store.prune(30); // holds the queue
        page.model().load();
        if (clearAll)
            page.model().removeAll();
        else
            f.row(2)->deleteButton()->click();
        QCOMPARE(f.listedIDs(), listed);
        f.gate.open();
        f.settle();
        QVERIFY(!f.gate.gaveUp);
        QCOMPARE(f.listedIDs(), listed);
        QCOMPARE(page.content(), clearAll ? Content::emptyState : Content::list);
    }

    // A bar only while the rows run past the bottom; the rows take the width it leaves.
    void barOnlyWhenTheRowsRunPastTheBottom_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("bar");
        QTest::newRow("one entry") << 1 << false;
        QTest::newRow("a few") << 3 << false;
        QTest::newRow("more than a view") << 40 << true;
    }
    void barOnlyWhenTheRowsRunPastTheBottom() {
        QFETCH(int, count);
        QFETCH(bool, bar);
        QList<TranslationHistoryEntry> entries;
        for (int i = 0; i < count; ++i)
            entries.append(entry(QString::number(i), QStringLiteral("Source %1").arg(i),
                                 QStringLiteral("Fuente %1").arg(i)));
        Fixture f(entries, true, 0);
        TranslationHistoryList* list = f.show().list();
        QApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->isVisible(), bar);
        QCOMPARE(list->listHeight() > list->viewport()->height(), bar);
        QCOMPARE(list->rows().first()->width(), list->viewport()->width());
        // A width change decides again without a second thought.
        f.page->resize(520, 600);
        QApplication::processEvents();
        QCOMPARE(list->verticalScrollBar()->isVisible(), bar);
        QCOMPARE(list->rows().first()->width(), list->viewport()->width());
    }

    void rowsAreMadeAsTheyScrollIntoView() {
        QList<TranslationHistoryEntry> many;
        for (int i = 0; i < 2000; ++i)
            many.append(entry(QString::number(i), QStringLiteral("Source %1").arg(i),
                              i % 7 ? QStringLiteral("Fuente %1").arg(i)
                                    : QStringLiteral("Una fuente bastante larga %1 ").arg(i).repeated(8)));
        Fixture f(many, true, 0);
        auto& page = f.show();
        TranslationHistoryList* list = page.list();
        QCOMPARE(list->entries().size(), 2000);
        const qsizetype first = list->rows().size();
        QVERIFY2(first > 0 && first < 100, qPrintable(QString::number(first)));
        QCOMPARE(list->rows().first()->entry().id, QStringLiteral("0"));

        // Rows in view before a filter keep their state through it.
        TranslationHistoryRow* kept = list->row(QStringLiteral("1"));
        kept->copy(QStringLiteral("x"));
        f.type(QStringLiteral("source 1"));
        QCOMPARE(list->row(QStringLiteral("1")), kept);
        QCOMPARE(kept->copySymbol(), QStringLiteral("checkmark"));
        f.type(QString());

        // At the end only the last rows are made, where the measure put them.
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());
        QVERIFY2(list->rows().size() < 100, qPrintable(QString::number(list->rows().size())));
        QVERIFY(!list->row(QStringLiteral("0")));
        TranslationHistoryRow* last = list->rows().last();
        QCOMPARE(last->entry().id, QStringLiteral("1999"));
        QVERIFY(!last->showsDivider());
        QCOMPARE(last->geometry().bottom() + 1, list->listHeight());
        QCOMPARE(last->mapTo(list->viewport(), QPoint(0, last->height())).y(), list->viewport()->height());
    }

    // The list places rows by a measure of their texts: it must be the height their layout takes.
    void rowMeasureMatchesItsLayout_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("translation");
        QTest::addColumn<bool>("isWord");
        const QString longText = QStringLiteral("A sentence that goes on for a while. ").repeated(12);
        QTest::newRow("short") << "Hello"
                               << "Hola" << false;
        QTest::newRow("word") << "lamp" << QString::fromUtf8("lámpara") << true;
        QTest::newRow("long, cut at four lines") << longText << longText << false;
        QTest::newRow("lines and an empty one") << "one\n\nthree"
                                                << "uno\ndos" << false;
        QTest::newRow("one unbroken word") << QString(300, u'x') << "y" << false;
    }
    void rowMeasureMatchesItsLayout() {
        QFETCH(QString, source);
        QFETCH(QString, translation);
        QFETCH(bool, isWord);
        Fixture f;
        const TranslationHistoryEntry measured = entry("m", source, translation, "DeepL", isWord);
        TranslationHistoryRow row(measured, {}, {f.clipboard, f.clock, f.cards});
        for (int width : {260, 420, 640}) {
            for (bool divider : {false, true}) {
                row.setShowsDivider(divider);
                QCOMPARE(row.layout()->totalHeightForWidth(width),
                         TranslationHistoryRow::heightFor(measured, width, divider));
            }
        }
    }
};

QTEST_MAIN(TestTranslationHistoryPage)
#include "tst_translation_history_page.moc"
