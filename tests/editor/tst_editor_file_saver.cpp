// Saving a finished image through the save panel, and the values a finished edit leaves with.
#include "editor/session/AnnotationAction.h"
#include "editor/session/AnnotationFileSaver.h"
#include "shared/localization/Localization.h"
#include "shared/ui/ScreenshotToast.h"
#include "support/FakeSaveFileDialog.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace {
const QByteArray newPng("\x89PNG new image", 14);
const QByteArray oldPng("\x89PNG old image, longer than the new one", 40);

QByteArray contents(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void write(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(data);
}

// Whether this process can write into a folder whose permissions forbid it (root can).
bool writesThroughPermissions(const QString& folder) {
    QFile probe(folder + "/probe");
    const bool wrote = probe.open(QIODevice::WriteOnly);
    probe.remove();
    return wrote;
}

// Caps the size of files this process writes, as a full disk would, for its lifetime;
// it binds root too.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, previous_.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &previous_); }

private:
    rlimit previous_{};
};

const QDateTime someTime(QDate(2025, 1, 31), QTime(14, 25, 1));
} // namespace

class TestEditorFileSaver : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { QLocale::setDefault(QLocale::c()); }
    void actionsAndResults();
    void proposedName_data();
    void proposedName();
    void panelRequest();
    void savesAndReplacesWhole();
    void cancelWritesNothing();
    void failedWriteKeepsTheOldFileAndSaysSo_data();
    void failedWriteKeepsTheOldFileAndSaysSo();
};

void TestEditorFileSaver::actionsAndResults() {
    QCOMPARE(
        allCases<AnnotationAction>(),
        (QList<AnnotationAction>{AnnotationAction::copy, AnnotationAction::save, AnnotationAction::pin}));
    QCOMPARE(toRawValue(AnnotationAction::pin), QStringLiteral("pin"));
    QImage picture(3, 2, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    const auto finished = AnnotationResult::finished(picture, AnnotationAction::save);
    QVERIFY(finished.isFinished());
    QCOMPARE(finished.image, picture);
    QVERIFY(!AnnotationResult::cancelled().isFinished());
    QVERIFY(finished != AnnotationResult::finished(picture, AnnotationAction::pin));
}

void TestEditorFileSaver::proposedName_data() {
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("afternoon") << someTime << "en_US"
                               << "Tovra_20250131_142501.png";
    QTest::newRow("single digits are padded") << QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)) << "en_US"
                                              << "Tovra_20260304_050607.png";
    // Locales with other digits or a 12-hour clock still give the same name.
    QTest::newRow("Arabic digits locale") << someTime << "ar_EG"
                                          << "Tovra_20250131_142501.png";
    QTest::newRow("Persian locale") << someTime << "fa_IR"
                                    << "Tovra_20250131_142501.png";
    QTest::newRow("Thai locale") << someTime << "th_TH"
                                 << "Tovra_20250131_142501.png";
}

void TestEditorFileSaver::proposedName() {
    QFETCH(QDateTime, now);
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QLocale::setDefault(QLocale(locale));
    QCOMPARE(AnnotationFileSaver::defaultFileName(now), expected);
    QVERIFY(QRegularExpression("^Tovra_[0-9]{8}_[0-9]{6}\\.png$")
                .match(AnnotationFileSaver::defaultFileName(QDateTime::currentDateTime()))
                .hasMatch());
}

void TestEditorFileSaver::panelRequest() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QVERIFY(desktop.startsWith(QDir::homePath())); // a private HOME
    QDir(desktop).removeRecursively();
    FakeSaveFileDialog dialog;
    AnnotationFileSaver::save(newPng, dialog, someTime);
    QVERIFY(QDir().mkpath(desktop));
    AnnotationFileSaver::save(newPng, dialog, someTime);
    QCOMPARE(dialog.requests.size(), 2);
    QCOMPARE(dialog.requests[0].folder, std::nullopt);
    QCOMPARE(dialog.requests[1].folder, std::optional<QString>(desktop));
    for (const auto& request : dialog.requests) {
        QCOMPARE(request.proposedName, QStringLiteral("Tovra_20250131_142501.png"));
        QVERIFY(request.nameFilter.endsWith(QStringLiteral("(*.png)")));
        QCOMPARE(request.defaultSuffix, QStringLiteral("png"));
    }
}

void TestEditorFileSaver::savesAndReplacesWhole() {
    QTemporaryDir folder;
    const QString path = folder.filePath("picture.png");
    FakeSaveFileDialog dialog;
    dialog.answer = path;
    QCOMPARE(AnnotationFileSaver::save(oldPng, dialog, someTime), AnnotationFileSaver::Outcome::saved);
    QCOMPARE(contents(path), oldPng);
    QCOMPARE(AnnotationFileSaver::save(newPng, dialog, someTime), AnnotationFileSaver::Outcome::saved);
    QCOMPARE(contents(path), newPng);
    // No temporary file is left beside it.
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"picture.png"});
    QVERIFY(!ScreenshotToast::panel());
}

void TestEditorFileSaver::cancelWritesNothing() {
    QTemporaryDir folder;
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    QVERIFY(QDir().mkpath(desktop));
    FakeSaveFileDialog dialog;
    QCOMPARE(AnnotationFileSaver::save(newPng, dialog, someTime), AnnotationFileSaver::Outcome::cancelled);
    QCOMPARE(dialog.requests.size(), 1);
    QVERIFY(QDir(desktop).isEmpty());
    QVERIFY(!ScreenshotToast::panel());
}

void TestEditorFileSaver::failedWriteKeepsTheOldFileAndSaysSo_data() {
    QTest::addColumn<QString>("fault");
    QTest::newRow("folder below a file") << "below a file";
    QTest::newRow("write cut short") << "cut short";
    QTest::newRow("read-only folder") << "read-only";
}

void TestEditorFileSaver::failedWriteKeepsTheOldFileAndSaysSo() {
    QFETCH(QString, fault);
    QTemporaryDir root;
    const QString folder = root.filePath("shots");
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + "/picture.png";
    write(path, oldPng);
    const auto writable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    if (fault == "read-only") {
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        if (writesThroughPermissions(folder)) {
            QFile::setPermissions(folder, writable);
            QSKIP("this user writes through folder permissions (root); the other rows fail for root too");
        }
    } else if (fault == "below a file") {
        // A file stands where the folder would be: no one can create anything below it.
        path += "/inside.png";
    }
    FakeSaveFileDialog dialog;
    dialog.answer = path;
    AnnotationFileSaver::Outcome outcome;
    {
        std::optional<FileSizeLimit> limit;
        if (fault == "cut short")
            limit.emplace(4);
        outcome = AnnotationFileSaver::save(newPng, dialog, someTime);
    }
    QFile::setPermissions(folder, writable);
    QCOMPARE(outcome, AnnotationFileSaver::Outcome::failed);
    QCOMPARE(ScreenshotToast::text(), L("annotation.save.failed"));
    QVERIFY(L("annotation.save.failed") != QStringLiteral("annotation.save.failed"));
    // The old file is whole and nothing is left beside it.
    QCOMPARE(contents(folder + "/picture.png"), oldPng);
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{"picture.png"});
}

QTEST_MAIN(TestEditorFileSaver)
#include "tst_editor_file_saver.moc"
