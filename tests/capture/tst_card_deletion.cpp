// Deleting capture files: the confirmation and its silencing, the form or the modal
// dialog, and what the completion reports, on fakes.
#include "capture/card/CaptureDeletion.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {
struct Outcome {
    QList<bool> results;
    CaptureDeletion::Completion completion() {
        return [this](bool done) { results.append(done); };
    }
};

QUrl file(const QString& name) {
    return QUrl::fromLocalFile(QStringLiteral("/captures/") + name);
}
} // namespace

class TestCardDeletion : public QObject {
    Q_OBJECT
private slots:
    void init() {
        platform = std::make_unique<FakePlatform>();
        platform->install();
    }
    void cleanup() { platform.reset(); }

    void emptyListIsFalseWithoutAlert();
    void alertTitles_data();
    void alertTitles();
    void confirmedMovesToTrash();
    void tickedCancelStoresSuppression();
    void suppressedBehavesLikeWithoutAsking();
    void visibleWindowCarriesTheForm();
    void failingFileReportsFalse();
    void realFilesLeaveTheirPaths();

private:
    std::unique_ptr<FakePlatform> platform;
};

void TestCardDeletion::emptyListIsFalseWithoutAlert() {
    Outcome outcome;
    CaptureDeletion::trash({}, nullptr, *platform->preferences, outcome.completion());
    CaptureDeletion::trashWithoutAsking({}, outcome.completion());
    QCOMPARE(outcome.results, (QList<bool>{false, false}));
    QVERIFY(platform->modalAlert->shown.isEmpty());
    QVERIFY(platform->trash->requests.isEmpty());
}

void TestCardDeletion::alertTitles_data() {
    QTest::addColumn<QList<QUrl>>("urls");
    QTest::addColumn<QString>("message");
    QTest::newRow("one") << QList<QUrl>{file(QStringLiteral("Brenza Screenshot.png"))}
                         << QStringLiteral("Move “Brenza Screenshot.png” to the Trash?");
    QTest::newRow("three") << QList<QUrl>{file("a.png"), file("b.png"), file("c.png")}
                           << QStringLiteral("Move 3 items to the Trash?");
}

void TestCardDeletion::alertTitles() {
    QFETCH(QList<QUrl>, urls);
    QFETCH(QString, message);
    Outcome outcome;
    CaptureDeletion::trash(urls, nullptr, *platform->preferences, outcome.completion());
    QCOMPARE(platform->modalAlert->shown.size(), 1);
    const AlertContent& shown = platform->modalAlert->shown.first();
    QCOMPARE(shown.message, message);
    QCOMPARE(shown.buttons, (QStringList{QStringLiteral("Move to Trash"), QStringLiteral("Cancel")}));
    QCOMPARE(shown.checkBoxTitle, QStringLiteral("Don't ask again"));
    QVERIFY(!shown.informativeText.isEmpty());
    // Closed without an answer: nothing moves.
    QCOMPARE(outcome.results, QList<bool>{false});
    QVERIFY(platform->trash->requests.isEmpty());
}

void TestCardDeletion::confirmedMovesToTrash() {
    platform->modalAlert->answers = {0};
    platform->trash->deferred = true;
    Outcome outcome;
    CaptureDeletion::trash({file("a.png")}, nullptr, *platform->preferences, outcome.completion());
    QCOMPARE(platform->trash->requests, QList<QStringList>{{QStringLiteral("/captures/a.png")}});
    QVERIFY(outcome.results.isEmpty());
    platform->trash->finishPending();
    QCOMPARE(outcome.results, QList<bool>{true});
    QVERIFY(!CaptureDeletion::isConfirmationSuppressed(*platform->preferences));
}

void TestCardDeletion::tickedCancelStoresSuppression() {
    platform->modalAlert->answers = {1};
    platform->modalAlert->ticks = {true};
    Outcome outcome;
    CaptureDeletion::trash({file("a.png")}, nullptr, *platform->preferences, outcome.completion());
    QCOMPARE(outcome.results, QList<bool>{false});
    QVERIFY(platform->trash->requests.isEmpty());
    QVERIFY(platform->preferences->boolForKey(QStringLiteral("capture.delete.skipConfirmation")));

    CaptureDeletion::trash({file("b.png")}, nullptr, *platform->preferences, outcome.completion());
    QCOMPARE(platform->modalAlert->shown.size(), 1);
    QCOMPARE(platform->trash->requests.size(), 1);
    QCOMPARE(outcome.results, (QList<bool>{false, true}));
}

void TestCardDeletion::suppressedBehavesLikeWithoutAsking() {
    platform->preferences->setBool(CaptureDeletion::suppressionKey, true);
    Outcome outcome;
    CaptureDeletion::trash({file("a.png")}, nullptr, *platform->preferences, outcome.completion());
    CaptureDeletion::trashWithoutAsking({file("b.png")}, outcome.completion());
    QVERIFY(platform->modalAlert->shown.isEmpty());
    QCOMPARE(platform->trash->requests.size(), 2);
    QCOMPARE(outcome.results, (QList<bool>{true, true}));
}

void TestCardDeletion::visibleWindowCarriesTheForm() {
    QWidget window;
    Outcome outcome;
    CaptureDeletion::trash({file("a.png")}, &window, *platform->preferences, outcome.completion());
    window.show();
    CaptureDeletion::trash({file("a.png")}, &window, *platform->preferences, outcome.completion());
    window.showMinimized();
    CaptureDeletion::trash({file("a.png")}, &window, *platform->preferences, outcome.completion());
    QCOMPARE(platform->modalAlert->windows, (QList<QWidget*>{nullptr, &window, nullptr}));
}

void TestCardDeletion::failingFileReportsFalse() {
    platform->modalAlert->answers = {0};
    platform->trash->failing = {QStringLiteral("/captures/b.png")};
    Outcome outcome;
    CaptureDeletion::trash({file("a.png"), file("b.png")}, nullptr, *platform->preferences,
                           outcome.completion());
    QCOMPARE(outcome.results, QList<bool>{false});
}

void TestCardDeletion::realFilesLeaveTheirPaths() {
    QTemporaryDir captures, trash;
    platform->trash->folder = trash.path();
    const QString path = captures.filePath(QStringLiteral("shot.png"));
    QFile written(path);
    QVERIFY(written.open(QIODevice::WriteOnly));
    written.close();
    Outcome outcome;
    CaptureDeletion::trashWithoutAsking({QUrl::fromLocalFile(path)}, outcome.completion());
    QCOMPARE(outcome.results, QList<bool>{true});
    QVERIFY(!QFile::exists(path));
    QVERIFY(QFile::exists(trash.filePath(QStringLiteral("shot.png"))));
}

QTEST_MAIN(TestCardDeletion)
#include "tst_card_deletion.moc"
