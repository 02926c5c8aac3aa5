#include "shared/build/BuildTarget.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationHistoryStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <atomic>
#include <future>

namespace {

const QDateTime now = QDateTime(QDate(2024, 5, 10), QTime(12, 0), Qt::UTC);

TranslationHistoryEntry entry(int n, QDateTime createdAt = now, QString source = {}) {
    return {QStringLiteral("id-%1").arg(n),
            source.isEmpty() ? QStringLiteral("source %1").arg(n) : source,
            QStringLiteral("translation %1").arg(n),
            QStringLiteral("en"),
            QStringLiteral("es"),
            QStringLiteral("Apertium"),
            createdAt,
            false};
}

QByteArray line(const TranslationHistoryEntry& e) {
    return QJsonDocument(e.toJson()).toJson(QJsonDocument::Compact) + '\n';
}

} // namespace

class TestTranslationHistoryStore : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir;

    QString path() const { return dir->path() + "/Brenza/translation-history.jsonl"; }
    std::unique_ptr<TranslationHistoryStore> store() const {
        return std::make_unique<TranslationHistoryStore>(path(), [] { return now; });
    }
    void writeFile(const QByteArray& bytes) const {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile file(path());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray fileBytes() const {
        QFile file(path());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList ids(const QList<TranslationHistoryEntry>& entries) const {
        QStringList result;
        for (const auto& e : entries)
            result.append(e.id);
        return result;
    }
    // The changes return at once; a read waits for those before it.
    static void settle(TranslationHistoryStore& history) { history.entries(0); }
    // What a store that starts afresh reads from the file.
    QStringList idsOnDisk() const { return ids(store()->entries(0)); }

private slots:
    void init() {
        dir = std::make_unique<QTemporaryDir>();
        TranslationDiagnostics::setEchoForTesting([](const QString&) {});
    }
    void cleanup() { TranslationDiagnostics::setEchoForTesting(nullptr); }

    void defaultLocationFollowsTheDataFolder() {
        BuildTarget target = BuildTarget::brenzaDirect;
        QCOMPARE(TranslationHistoryStore::defaultURL(target),
                 qEnvironmentVariable("XDG_DATA_HOME") + "/Brenza/translation-history.jsonl");
    }

    void recordingAppendsAndReadsBack() {
        auto history = store();
        TranslationHistoryEntry word = entry(1);
        word.sourceLanguage.reset();
        word.isWord = true;
        word.source = QStringLiteral("naïve \"quoted\"\nline");
        history->record(word);
        history->record(entry(2));
        QCOMPARE(ids(history->entries(0)), (QStringList{"id-2", "id-1"}));
        // Oldest first on disk, one compact object per line; no sourceLanguage key when absent.
        const QList<QByteArray> lines = fileBytes().split('\n');
        QCOMPARE(lines.size(), 3);
        QVERIFY(!lines[0].contains("sourceLanguage"));
        QVERIFY(lines[0].contains("\"createdAt\":\"2024-05-10T12:00:00.000Z\""));
        QVERIFY(lines[0].contains("naïve"));
        QCOMPARE(store()->entries(0).last(), word);
        // Private to the user.
        QCOMPARE(QFileInfo(path()).permissions() & 0x0077, QFileDevice::Permissions());
        QCOMPARE(QFileInfo(QFileInfo(path()).absolutePath()).permissions() & 0x0077,
                 QFileDevice::Permissions());
    }

    void blankRecordingIsIgnoredWithoutLoading() {
        auto history = store();
        TranslationHistoryEntry blank = entry(1);
        blank.source = QStringLiteral("  \n ");
        history->record(blank);
        TranslationHistoryEntry noTranslation = entry(2);
        noTranslation.translation = QStringLiteral("\t");
        history->record(noTranslation);
        // The file written afterwards is what the first real read sees.
        writeFile(line(entry(3)));
        QCOMPARE(ids(history->entries(0)), QStringList{"id-3"});
    }

    void repeatsAmongTheNewestEightAreDropped_data() {
        QTest::addColumn<int>("between");
        QTest::addColumn<int>("expected");
        QTest::newRow("twice in a row") << 0 << 1;
        QTest::newRow("after seven others") << 7 << 8;
        QTest::newRow("after eight others") << 8 << 10;
    }
    void repeatsAmongTheNewestEightAreDropped() {
        QFETCH(int, between);
        QFETCH(int, expected);
        auto history = store();
        TranslationHistoryEntry first = entry(100, now, "repeat");
        history->record(first);
        for (int n = 0; n < between; ++n)
            history->record(entry(n));
        // Another id and date: a repeat is judged by texts, language and engine.
        TranslationHistoryEntry again = entry(101, now.addSecs(5), "repeat");
        again.translation = first.translation;
        history->record(again);
        QCOMPARE(history->entries(0).size(), expected);
        QCOMPARE(idsOnDisk().size(), expected);
    }

    void aFullHistoryIsTrimmedToTheCap() {
        QByteArray bytes;
        for (int n = 0; n < 2200; ++n)
            bytes += line(entry(n, now.addSecs(n)));
        writeFile(bytes);
        auto history = store();
        history->record(entry(5000, now.addSecs(9000)));
        const auto entries = history->entries(0);
        QCOMPARE(entries.size(), 2000);
        QCOMPARE(entries.first().id, QStringLiteral("id-5000"));
        QCOMPARE(entries.last().id, QStringLiteral("id-201"));
        const QList<QByteArray> lines = fileBytes().split('\n');
        QCOMPARE(lines.size(), 2001);
        QVERIFY(lines[1999].contains("\"id-5000\""));
        QVERIFY(lines[0].contains("\"id-201\""));
    }

    void unreadableLinesAreSkipped() {
        TranslationHistoryEntry noFraction = entry(2);
        QJsonObject plain = noFraction.toJson();
        plain["createdAt"] = "2024-05-01T09:30:12Z";
        QJsonObject odd = entry(4).toJson();
        odd["createdAt"] = "last tuesday";
        QJsonObject numericDate = entry(5).toJson();
        numericDate["createdAt"] = 12;
        QJsonObject missingEngine = entry(6).toJson();
        missingEngine.remove("engine");
        writeFile(line(entry(1)) + QJsonDocument(plain).toJson(QJsonDocument::Compact) + "\n{not json\n\n" +
                  QJsonDocument(odd).toJson(QJsonDocument::Compact) + "\n" +
                  QJsonDocument(numericDate).toJson(QJsonDocument::Compact) + "\n" +
                  QJsonDocument(missingEngine).toJson(QJsonDocument::Compact) + "\n[1,2]\n\xff\xfe\n" +
                  line(entry(7)).chopped(1)); // the last line lacks its line feed
        const auto entries = store()->entries(0);
        QCOMPARE(ids(entries), (QStringList{"id-4", "id-7", "id-1", "id-2"}));
        QCOMPARE(entries[3].createdAt, QDateTime(QDate(2024, 5, 1), QTime(9, 30, 12), Qt::UTC));
        // An unreadable date counts as now (the real clock: the store's clock only prunes).
        QVERIFY(qAbs(entries[0].createdAt.secsTo(QDateTime::currentDateTimeUtc())) < 60);
    }

    void appendingAfterATornLineKeepsTheNewLine() {
        writeFile(line(entry(1)) + line(entry(2)).left(30));
        store()->record(entry(3));
        QCOMPARE(idsOnDisk(), (QStringList{"id-3", "id-1"}));
    }

    void retentionReadsWithoutDeletingAndPruneDeletes() {
        writeFile(line(entry(1, now.addDays(-8))) + line(entry(2, now.addDays(-1))) + line(entry(3, now)));
        auto history = store();
        QCOMPARE(ids(history->entries(7)), (QStringList{"id-3", "id-2"}));
        QCOMPARE(ids(history->entries(0)).size(), 3);
        QCOMPARE(idsOnDisk().size(), 3);
        history->prune(7);
        QCOMPARE(ids(history->entries(0)), (QStringList{"id-3", "id-2"}));
        QCOMPARE(idsOnDisk(), (QStringList{"id-3", "id-2"}));
    }

    // Changes never wait for the queue: with its worker held up, prune, remove and
    // removeAll still return at once, and a later read sees them in order.
    void changesReturnWhileTheQueueIsBusy() {
        writeFile(line(entry(1, now.addDays(-8))) + line(entry(2)) + line(entry(3)));
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> holding = false;
        std::atomic<bool> gaveUp = false;
        // The clock is read on the queue: while held, it keeps the worker there.
        TranslationHistoryStore history(path(), [&] {
            if (holding && released.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
                gaveUp = true;
            return now;
        });
        holding = true;
        history.prune(7);
        history.remove(QStringLiteral("id-2"));
        history.record(entry(4));
        history.removeAll();
        history.record(entry(5));
        release.set_value();
        // A caller that waited for the queue would have kept the clock waiting until it gave up.
        QVERIFY(!gaveUp);
        QCOMPARE(ids(history.entries(0)), QStringList{"id-5"});
        QVERIFY(!gaveUp);
        QCOMPARE(idsOnDisk(), QStringList{"id-5"});
    }

    // The read the GUI thread makes returns at once too: the answer comes on the main
    // thread after the changes queued before it, and not at all once its receiver is gone.
    void callbackReadReturnsWhileTheQueueIsBusy() {
        writeFile(line(entry(1)) + line(entry(2)));
        std::promise<void> release;
        const std::shared_future<void> released = release.get_future().share();
        std::atomic<bool> holding = false;
        std::atomic<bool> gaveUp = false;
        TranslationHistoryStore history(path(), [&] {
            if (holding.exchange(false) &&
                released.wait_for(std::chrono::seconds(5)) == std::future_status::timeout)
                gaveUp = true;
            return now;
        });
        holding = true;
        history.prune(7);
        history.remove(QStringLiteral("id-1"));
        history.record(entry(3));
        QObject receiver;
        std::optional<QStringList> answer;
        QThread* answeredOn = nullptr;
        history.entries(0, &receiver, [&](QList<TranslationHistoryEntry> entries) {
            answer = ids(entries);
            answeredOn = QThread::currentThread();
        });
        auto gone = std::make_unique<QObject>();
        bool answeredTheGone = false;
        history.entries(0, gone.get(), [&](QList<TranslationHistoryEntry>) { answeredTheGone = true; });
        gone.reset();
        QVERIFY(!answer);
        release.set_value();
        QTRY_VERIFY(answer);
        QVERIFY(!gaveUp);
        QCOMPARE(*answer, (QStringList{"id-3", "id-2"}));
        QCOMPARE(answeredOn, QCoreApplication::instance()->thread());
        settle(history);
        QCoreApplication::processEvents();
        QVERIFY(!answeredTheGone);
    }

    void pruneKeepingEverythingWritesNothing() {
        QByteArray bytes;
        for (int n = 0; n < 300; ++n)
            bytes += "  " + line(entry(n, now.addDays(-400))); // a form the store never writes
        writeFile(bytes);
        auto history = store();
        history->prune(0);
        settle(*history);
        QCOMPARE(fileBytes(), bytes);
        QCOMPARE(history->entries(0).size(), 300);
    }

    void removeRewritesEvenWithoutAMatch() {
        const QByteArray bytes = " " + line(entry(1)) + "garbage\n" + line(entry(2));
        writeFile(bytes);
        auto history = store();
        history->remove(QStringLiteral("nobody"));
        settle(*history);
        QCOMPARE(fileBytes(), line(entry(1)) + line(entry(2)));
        history->remove(QStringLiteral("id-1"));
        settle(*history);
        QCOMPARE(idsOnDisk(), QStringList{"id-2"});
    }

    void removeAllLeavesAnEmptyFile() {
        writeFile(line(entry(1)));
        auto history = store();
        history->removeAll();
        settle(*history);
        QCOMPARE(fileBytes(), QByteArray());
        QVERIFY(history->entries(0).isEmpty());
        history->record(entry(2));
        settle(*history);
        QCOMPARE(idsOnDisk(), QStringList{"id-2"});
    }

    void withoutAFileTheHistoryLivesInMemory() {
        TranslationHistoryStore history(std::nullopt, [] { return now; });
        history.record(entry(1));
        history.remove(QStringLiteral("other"));
        QCOMPARE(ids(history.entries(0)), QStringList{"id-1"});
    }

    void aFailedWriteIsNotedAndKeptInMemory() {
        QStringList notes;
        TranslationDiagnostics::setEchoForTesting([&](const QString& text) { notes.append(text); });
        // The folder's place is taken by a file.
        QFile blocker(dir->path() + "/Brenza");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        auto history = store();
        history->record(entry(1));
        history->removeAll();
        history->record(entry(2));
        QCOMPARE(ids(history->entries(0)), QStringList{"id-2"});
        QVERIFY2(notes.join("").contains("history append failed: "), qPrintable(notes.join("")));
        QVERIFY(notes.join("").contains("history rewrite failed: "));
    }
};

QTEST_GUILESS_MAIN(TestTranslationHistoryStore)
#include "tst_HistoryStore.moc"
