#include "core/translation/TranslationError.h"
#include "platform/fake/FakeScreens.h"
#include "platform/fake/FakeTranslationPackInstaller.h"
#include "translation/OnDeviceTranslationPacks.h"
#include "translation/TranslationDiagnostics.h"
#include "translation/TranslationPackDownloader.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>

namespace {

// The outcomes a caller got, and whether the window was still up when each arrived.
struct Caller {
    QList<std::optional<TranslationError::Case>> outcomes;
    QList<bool> windowVisible;
    AsyncCallback<bool> callback(TranslationPackDownloader& downloader) {
        return [this, &downloader](AsyncResult<bool> result) {
            windowVisible.append(downloader.window() && downloader.window()->isVisible());
            if (result.hasValue()) {
                outcomes.append(std::nullopt);
                return;
            }
            try {
                std::rethrow_exception(result.error());
            } catch (const TranslationError& error) {
                outcomes.append(error.errorCase());
            }
        };
    }
};

using Outcomes = QList<std::optional<TranslationError::Case>>;

} // namespace

class TestPackDownloader : public QObject {
    Q_OBJECT

    QStringList notes;
    // One display: the window opens centred on it.
    FakeScreens screens{{FakeScreens::display(QRectF(0, 0, 1440, 900), 25, 0)}};

private slots:
    void init() {
        notes.clear();
        TranslationDiagnostics::setEchoForTesting([this](const QString& line) {
            if (line.contains("note  "))
                notes.append(line.mid(line.indexOf("note  ") + 6).trimmed());
        });
    }
    void cleanup() { TranslationDiagnostics::setEchoForTesting(nullptr); }

    // A second request while one runs is refused at once; the first window stays and its
    // caller is answered normally, after the window is gone.
    void secondRequestIsCancelledTheFirstCompletes() {
        FakeTranslationPackInstaller installer;
        TranslationPackDownloader downloader(installer, screens);
        Caller first, second;
        OnDeviceTranslationPacks::requestDownload("en", "es", downloader, first.callback(downloader));
        QVERIFY(downloader.isDownloading());
        QWidget* window = downloader.window();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->size(), QSize(380, 120));
        QCOMPARE(installer.requested, (QList<QPair<QString, QString>>{{"en", "es"}}));

        downloader.download(QStringLiteral("en"), "es", second.callback(downloader));
        QCOMPARE(second.outcomes, Outcomes{TranslationError::Case::cancelled});
        QCOMPARE(downloader.window(), window);
        QVERIFY(first.outcomes.isEmpty());

        installer.finish();
        QCOMPARE(first.outcomes, Outcomes{std::nullopt});
        QCOMPARE(first.windowVisible, QList<bool>{false});
        QVERIFY(!downloader.isDownloading());
        QCOMPARE(notes.first(), QStringLiteral("language pack download requested en→es"));
        QVERIFY(notes.at(1).startsWith("pack window: prepareTranslation"));
        QVERIFY(notes.at(2).startsWith("pack window: prepared in "));
        QVERIFY(notes.at(3).startsWith("language pack window closed after "));
    }

    // Closing the window by hand stops the install and answers once, cancelled; the
    // install's late answer changes nothing.
    void closingTheWindowCancelsOnce() {
        FakeTranslationPackInstaller installer;
        TranslationPackDownloader downloader(installer, screens);
        Caller caller;
        downloader.download(QStringLiteral("en"), "es", caller.callback(downloader));
        QVERIFY(downloader.window()->close());
        QCOMPARE(installer.cancels, 1);
        QCOMPARE(caller.outcomes, Outcomes{TranslationError::Case::cancelled});
        QVERIFY(!downloader.isDownloading());
        installer.finish();
        QCOMPARE(caller.outcomes.size(), 1);
    }

    // A failed install passes its error on; the downloader is idle and opens a new window
    // for the next request.
    void failureThenANewDownload() {
        FakeTranslationPackInstaller installer;
        TranslationPackDownloader downloader(installer, screens);
        Caller caller;
        downloader.download(QStringLiteral("en"), "es", caller.callback(downloader));
        installer.finish(TranslationPackInstaller::Failure{false, "needs cg3"});
        QCOMPARE(caller.outcomes, Outcomes{TranslationError::Case::provider});
        QVERIFY(notes.filter("pack window: failed after").first().endsWith(": needs cg3"));
        QVERIFY(!downloader.isDownloading());
        QVERIFY(!downloader.window());

        downloader.download(QStringLiteral("en"), "ja", caller.callback(downloader));
        QVERIFY(downloader.window() && downloader.window()->isVisible());
        installer.finish(TranslationPackInstaller::Failure{true, "no package"});
        QCOMPARE(caller.outcomes.last(), std::optional(TranslationError::Case::unsupportedPair));
    }

    // Without a source the window says "?", the note "auto", and the request ends without
    // an install: Apertium needs the source language.
    void noSourceLanguage() {
        FakeTranslationPackInstaller installer;
        TranslationPackDownloader downloader(installer, screens);
        Caller caller;
        downloader.download(std::nullopt, "es", caller.callback(downloader));
        QVERIFY(downloader.window()->findChild<QLabel*>("hint")->text().contains("? → "));
        QCOMPARE(notes.first(), QStringLiteral("language pack download requested auto→es"));
        QTRY_COMPARE(caller.outcomes, Outcomes{TranslationError::Case::languageUndetermined});
        QVERIFY(installer.requested.isEmpty());
    }
};

QTEST_MAIN(TestPackDownloader)
#include "tst_PackDownloader.moc"
