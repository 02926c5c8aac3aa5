// The row that tells whether the on-device engine has one language pair and installs
// it: its checks on coming on screen and on a new pair, answers that arrive late, and
// the install with its failure and retry.
#include "TranslationSettingsTestSupport.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsRow.h"
#include "translationcard/LanguagePackRow.h"
#include "translationcard/TranslationSettingsGlyphs.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using PackStatus = LanguagePackRow::PackStatus;
using Answer = OnDeviceTranslationPacks::Status;

namespace {

QString descriptionOf(LanguagePackRow& row) {
    return row.row()->label()->descriptionLabel()->text();
}

} // namespace

class TestLanguagePackRow : public QObject {
    Q_OBJECT
private slots:
    void withoutTheEngineEveryPairIsUnsupported();
    void checksWhenItComesOnScreen_data();
    void checksWhenItComesOnScreen();
    void installLeadsThroughCheckingToInstalled();
    void aFailedInstallOffersRetry();
    void aNewPairIsCheckedAndALateAnswerDropped();
};

void TestLanguagePackRow::withoutTheEngineEveryPairIsUnsupported() {
    TranslationSettingsFixture f;
    f.onDevice.engineInstalled = false;
    LanguagePackRow row(QStringLiteral("en"), QStringLiteral("es"), f.packServices());
    row.show();
    QCOMPARE(row.status(), PackStatus::unsupported);
    QVERIFY(f.queries.empty());
    QVERIFY(row.mark()->isVisible());
    QCOMPARE(row.mark()->symbol(), QStringLiteral("xmark.circle"));
    QVERIFY(!row.downloadButton()->isVisible());
    row.download();
    QVERIFY(f.installs.empty());
}

void TestLanguagePackRow::checksWhenItComesOnScreen_data() {
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<PackStatus>("status");
    QTest::addColumn<QString>("description");
    QTest::addColumn<bool>("offersInstall");
    QTest::newRow("installed") << Answer::installed << PackStatus::installed
                               << L(QStringLiteral("translate.pack.installed")) << false;
    QTest::newRow("downloadable") << Answer::downloadable << PackStatus::downloadable
                                  << L(QStringLiteral("translate.pack.downloadable")) << true;
    QTest::newRow("unsupported") << Answer::unsupported << PackStatus::unsupported
                                 << L(QStringLiteral("translate.pack.unsupported")) << false;
}

void TestLanguagePackRow::checksWhenItComesOnScreen() {
    QFETCH(Answer, answer);
    QFETCH(PackStatus, status);
    QFETCH(QString, description);
    QFETCH(bool, offersInstall);
    TranslationSettingsFixture f;
    LanguagePackRow row(QStringLiteral("en"), QStringLiteral("es"), f.packServices());
    QVERIFY(f.queries.empty());
    row.show();
    QCOMPARE(f.queries.size(), size_t(1));
    QCOMPARE(f.queries.front().source, QStringLiteral("en"));
    QCOMPARE(f.queries.front().target, QStringLiteral("es"));
    QCOMPARE(row.status(), PackStatus::checking);
    QVERIFY(row.checkingIndicator()->isVisible());
    QCOMPARE(descriptionOf(row), L(QStringLiteral("translate.pack.checking")));
    f.answerQuery(answer);
    QCOMPARE(row.status(), status);
    QCOMPARE(descriptionOf(row), description);
    QVERIFY(!row.checkingIndicator()->isVisible());
    QCOMPARE(row.downloadButton()->isVisible(), offersInstall);
    QVERIFY(!row.retryButton()->isVisible());
    QCOMPARE(row.row()->label()->titleLabel()->text(), L(QStringLiteral("translate.pack"), "en", "es"));
}

void TestLanguagePackRow::installLeadsThroughCheckingToInstalled() {
    TranslationSettingsFixture f;
    LanguagePackRow row(QStringLiteral("en"), QStringLiteral("es"), f.packServices());
    row.show();
    f.answerQuery(Answer::downloadable);
    row.downloadButton()->click();
    QCOMPARE(f.installs.size(), size_t(1));
    QVERIFY(row.isDownloading());
    QVERIFY(!row.downloadButton()->isEnabled());
    // A check meanwhile keeps the button disabled.
    row.refresh();
    f.answerQuery(Answer::downloadable);
    QVERIFY(!row.downloadButton()->isEnabled());
    f.finishInstall(true);
    QVERIFY(!row.isDownloading());
    QCOMPARE(row.status(), PackStatus::checking);
    f.answerQuery(Answer::installed);
    QCOMPARE(row.status(), PackStatus::installed);
    QCOMPARE(row.mark()->symbol(), QStringLiteral("checkmark.circle.fill"));
}

void TestLanguagePackRow::aFailedInstallOffersRetry() {
    TranslationSettingsFixture f;
    LanguagePackRow row(QStringLiteral("en"), QStringLiteral("es"), f.packServices());
    row.show();
    f.answerQuery(Answer::downloadable);
    row.downloadButton()->click();
    f.finishInstall(false);
    QCOMPARE(row.status(), PackStatus::failed);
    QVERIFY(!row.isDownloading());
    QCOMPARE(descriptionOf(row), L(QStringLiteral("translate.pack.failed")));
    QVERIFY(row.retryButton()->isVisible());
    QVERIFY(!row.downloadButton()->isVisible());
    row.retryButton()->click();
    QCOMPARE(row.status(), PackStatus::checking);
    f.answerQuery(Answer::downloadable);
    QCOMPARE(row.status(), PackStatus::downloadable);
    QVERIFY(row.downloadButton()->isEnabled());
}

void TestLanguagePackRow::aNewPairIsCheckedAndALateAnswerDropped() {
    TranslationSettingsFixture f;
    LanguagePackRow row(QStringLiteral("en"), QStringLiteral("es"), f.packServices());
    row.show();
    row.setPair(QStringLiteral("en"), QStringLiteral("fr"));
    QCOMPARE(row.row()->label()->titleLabel()->text(), L(QStringLiteral("translate.pack"), "en", "fr"));
    QCOMPARE(f.queries.size(), size_t(2));
    QCOMPARE(f.queries.back().target, QStringLiteral("fr"));
    // The new pair answers first; the old pair's late answer changes nothing.
    TranslationSettingsFixture::StatusQuery late = std::move(f.queries.front());
    f.queries.pop_front();
    f.answerQuery(Answer::installed);
    QCOMPARE(row.status(), PackStatus::installed);
    late.answer(Answer::downloadable);
    QCOMPARE(row.status(), PackStatus::installed);
    // Swapping the languages is another pair, checked again; the same pair is not.
    row.setPair(QStringLiteral("en"), QStringLiteral("fr"));
    QVERIFY(f.queries.empty());
    row.setPair(QStringLiteral("fr"), QStringLiteral("en"));
    QCOMPARE(f.queries.size(), size_t(1));
    QCOMPARE(f.queries.front().source, QStringLiteral("fr"));
}

QTEST_MAIN(TestLanguagePackRow)
#include "tst_language_pack_row.moc"
