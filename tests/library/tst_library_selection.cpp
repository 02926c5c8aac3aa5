// The library's selection and item actions: click rules, the list an action acts on,
// key actions with and without a selection, copy, and the delete and clear-all roads
// with their confirmations, over fakes and real files.
#include "library/CaptureLibraryActions.h"
#include "library/CaptureLibraryModel.h"
#include "library/CaptureMetadataCache.h"
#include "library/RecentCaptures.h"
#include "preview/AudioPreviewPlayer.h"
#include "preview/FilePreviewController.h"
#include "shared/build/BuildTarget.h"
#include "shared/ui/ScreenshotToast.h"
#include "support/FakePlatform.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

const QStringList names{"A", "B", "C", "D", "E"};

QList<RecentCaptureEntry> listed(const QStringList& shown = names) {
    QList<RecentCaptureEntry> entries;
    for (const QString& name : shown)
        entries.append({QUrl::fromLocalFile("/c/" + name + ".png"), QDateTime(), 0});
    return entries;
}

RecentCaptureEntry item(const QString& name) {
    return {QUrl::fromLocalFile("/c/" + name + ".png"), QDateTime(), 0};
}

QStringList letters(const QList<QUrl>& urls) {
    QStringList result;
    for (const QUrl& url : urls)
        result.append(url.fileName().chopped(4));
    return result;
}

QStringList sortedLetters(const QSet<QUrl>& urls) {
    QStringList result = letters(urls.values());
    result.sort();
    return result;
}

} // namespace

class TestLibrarySelection : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void clicks_data();
    void clicks();
    void actingOn_data();
    void actingOn();
    void keyActionsNeedASelection();
    void keyAnnotateTakesFirstAndPinTakesEach();
    void copyToastsOnlyWhenWritten();
    void deleteTrashesAfterConfirmation();
    void destructiveTitleAndAlertCounts();
    void clearAllEmptiesSelectionFirst();
    void clearAllWithNothingShowsNoAlert();

private:
    struct Fixture;
    std::unique_ptr<FakePlatform> platform;
    std::unique_ptr<QTemporaryDir> trash;
    QString captures;
    std::unique_ptr<Fixture> fixture;
};

struct TestLibrarySelection::Fixture {
    explicit Fixture(FakePlatform& platform)
        : panels(*platform.screens), recents(*platform.preferences), state(*platform.preferences),
          metadata(*platform.mediaDecoders),
          quickLook(panels, QDir::tempPath() + "/library-selection-ql", nullptr),
          actions({recents, state, metadata, quickLook, *platform.preferences, *platform.modalAlert,
                   *platform.clipboard, audioPreview, [] { return nullptr; }}) {}
    FilePreviewPanelHolder panels;
    AudioPreviewPlayer audioPreview;
    RecentCaptures recents;
    CaptureLibraryViewState state;
    CaptureMetadataCache metadata;
    FilePreviewController quickLook;
    CaptureLibraryActions actions;
};

void TestLibrarySelection::init() {
    BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaDirect);
    platform = std::make_unique<FakePlatform>();
    trash = std::make_unique<QTemporaryDir>();
    platform->trash->folder = trash->path();
    platform->install();
    captures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation) + "/Brenza";
    QDir(captures).removeRecursively();
    QDir().mkpath(captures);
    fixture = std::make_unique<Fixture>(*platform);
}

void TestLibrarySelection::cleanup() {
    fixture.reset();
    platform.reset();
    BuildTarget::overrideCurrentForTesting(std::nullopt);
}

void TestLibrarySelection::clicks_data() {
    // Steps: a letter, optionally after "shift " or "ctrl " (or "ctrl+shift "); "hide X"
    // takes X out of the displayed list for the steps after it.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("plain click") << QStringList{"B", "D"} << QStringList{"D"} << "D";
    QTest::newRow("shift extends from the anchor")
        << QStringList{"A", "shift D"} << QStringList{"A", "B", "C", "D"} << "A";
    QTest::newRow("shift is a union")
        << QStringList{"A", "shift D", "shift B"} << QStringList{"A", "B", "C", "D"} << "A";
    QTest::newRow("shift backwards") << QStringList{"D", "shift B"} << QStringList{"B", "C", "D"} << "D";
    QTest::newRow("ctrl adds and anchors") << QStringList{"A", "ctrl C"} << QStringList{"A", "C"} << "C";
    QTest::newRow("ctrl removes, anchor stays")
        << QStringList{"A", "ctrl C", "ctrl C", "shift E"} << QStringList{"A", "C", "D", "E"} << "C";
    QTest::newRow("ctrl+shift is ctrl") << QStringList{"A", "ctrl+shift C"} << QStringList{"A", "C"} << "C";
    QTest::newRow("shift without anchor is plain") << QStringList{"shift C"} << QStringList{"C"} << "C";
    QTest::newRow("hidden anchor makes shift plain")
        << QStringList{"B", "hide B", "shift D"} << QStringList{"D"} << "D";
}

void TestLibrarySelection::clicks() {
    QFETCH(QStringList, steps);
    CaptureLibrarySelection selection;
    QStringList shown = names;
    for (const QString& step : steps) {
        const QStringList words = step.split(' ');
        if (words.first() == "hide") {
            shown.removeAll(words.last());
            continue;
        }
        Qt::KeyboardModifiers modifiers;
        if (words.first().contains("ctrl"))
            modifiers |= Qt::ControlModifier;
        if (words.first().contains("shift"))
            modifiers |= Qt::ShiftModifier;
        selection.click(item(words.last()), modifiers, listed(shown));
    }
    QTEST(sortedLetters(selection.selection()), "selection");
    QTEST(selection.anchor()->fileName().chopped(4), "anchor");
}

void TestLibrarySelection::actingOn_data() {
    QTest::addColumn<QStringList>("selected");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QStringList>("actingOn");
    QTest::newRow("unselected item alone") << QStringList{"A", "B"} << names << "C" << QStringList{"C"};
    QTest::newRow("only selected item alone") << QStringList{"C"} << names << "C" << QStringList{"C"};
    QTest::newRow("selected item takes the visible selection in display order")
        << QStringList{"D", "A", "B"} << QStringList{"E", "D", "C", "B", "A"} << "A"
        << QStringList{"D", "B", "A"};
    QTest::newRow("hidden selected items count but are left out")
        << QStringList{"A", "E"} << QStringList{"A", "B"} << "A" << QStringList{"A"};
}

void TestLibrarySelection::actingOn() {
    QFETCH(QStringList, selected);
    QFETCH(QStringList, shown);
    QFETCH(QString, target);
    CaptureLibrarySelection selection;
    for (const QString& name : selected)
        selection.click(item(name), Qt::ControlModifier, listed());
    QTEST(letters(selection.urlsActingOn(item(target), listed(shown))), "actingOn");
}

void TestLibrarySelection::keyActionsNeedASelection() {
    platform->clipboard->simulateForeignWrite({});
    const int changes = platform->clipboard->changeCount();
    const LibraryKeyHandler::Actions keys = fixture->actions.keyActions();
    keys.copy();
    keys.reveal();
    keys.open();
    keys.remove();
    QCOMPARE(platform->clipboard->changeCount(), changes);
    QVERIFY(!ScreenshotToast::panel());
    QVERIFY(platform->desktopFiles->revealed.isEmpty());
    QVERIFY(platform->desktopFiles->opened.isEmpty());
    QVERIFY(platform->modalAlert->shown.isEmpty());
}

void TestLibrarySelection::keyAnnotateTakesFirstAndPinTakesEach() {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        QFile file(captures + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    fixture->state.setSort(CaptureLibrarySort::nameAscending);
    fixture->recents.loadFromDisk(BuildTarget::brenzaDirect);
    const auto shown = fixture->actions.displayed();
    fixture->actions.click(shown[2], {});
    fixture->actions.click(shown[0], Qt::ControlModifier);
    QList<QUrl> annotated, pinned;
    fixture->actions.onAnnotate = [&](const QUrl& url) { annotated.append(url); };
    fixture->actions.onPin = [&](const QUrl& url) { pinned.append(url); };
    const LibraryKeyHandler::Actions keys = fixture->actions.keyActions();
    keys.annotate();
    keys.pin();
    QCOMPARE(annotated, QList<QUrl>{shown[0].url});
    QCOMPARE(pinned, (QList<QUrl>{shown[0].url, shown[2].url}));
    keys.reveal();
    QCOMPARE(platform->desktopFiles->revealed, (QList<QList<QUrl>>{{shown[0].url, shown[2].url}}));
    keys.selectAll();
    QCOMPARE(fixture->actions.selectedURLs().size(), 3);
}

void TestLibrarySelection::copyToastsOnlyWhenWritten() {
    const QList<QUrl> urls{QUrl::fromLocalFile(captures + "/a.png")};
    platform->clipboard->failNextWrite = true;
    fixture->actions.copy(urls);
    QVERIFY(!ScreenshotToast::panel());
    fixture->actions.copy(urls);
    QCOMPARE(ScreenshotToast::text(), QStringLiteral("Copied"));
    QCOMPARE(platform->clipboard->items().size(), 1);
}

void TestLibrarySelection::deleteTrashesAfterConfirmation() {
    for (const char* name : {"a.png", "b.png"}) {
        QFile file(captures + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    fixture->recents.loadFromDisk(BuildTarget::brenzaDirect);
    const QUrl a = QUrl::fromLocalFile(captures + "/a.png");
    fixture->actions.click(fixture->recents.entries().first(), {});
    platform->modalAlert->answers = {1, 0};
    fixture->actions.remove({a});
    QCOMPARE(fixture->recents.entries().size(), 2);
    fixture->actions.remove({a});
    QCOMPARE(platform->modalAlert->shown.size(), 2);
    QCOMPARE(platform->modalAlert->shown.last().message, QStringLiteral("Move “a.png” to the Trash?"));
    QCOMPARE(letters(QList<QUrl>{fixture->recents.entries().first().url}), QStringList{"b"});
    QVERIFY(!fixture->actions.selection().isSelected(a));
}

void TestLibrarySelection::destructiveTitleAndAlertCounts() {
    for (const char* name : {"shot 1.png", "shot 2.png", "other.png"}) {
        QFile file(captures + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    fixture->recents.loadFromDisk(BuildTarget::brenzaDirect);
    QCOMPARE(fixture->actions.destructiveTitle(), QStringLiteral("Clear Library"));
    fixture->actions.selectAll();
    QCOMPARE(fixture->actions.destructiveTitle(), QStringLiteral("Move 3 to Trash"));
    // The search hides one selected file: the title counts it, the alert does not.
    fixture->state.setQuery(QStringLiteral("shot"));
    QCOMPARE(fixture->actions.destructiveTitle(), QStringLiteral("Move 3 to Trash"));
    platform->modalAlert->answers = {0};
    fixture->actions.deleteSelectionOrAll();
    QCOMPARE(platform->modalAlert->shown.last().message,
             QStringLiteral("Move 2 selected captures to the Trash?"));
    QCOMPARE(platform->trash->requests.size(), 1);
    QCOMPARE(platform->trash->requests.first().size(), 2);
    QTRY_COMPARE(fixture->recents.entries().size(), 1);
    QVERIFY(fixture->actions.selection().selection().isEmpty());
    QVERIFY(QFile::exists(captures + "/other.png"));
}

void TestLibrarySelection::clearAllEmptiesSelectionFirst() {
    for (const char* name : {"shot 1.png", "other.png"}) {
        QFile file(captures + "/" + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    fixture->recents.loadFromDisk(BuildTarget::brenzaDirect);
    fixture->actions.selectAll();
    // Every selected file hidden: the action offers to clear all.
    fixture->state.setQuery(QStringLiteral("nothing matches"));
    platform->trash->deferred = true;
    platform->modalAlert->answers = {0};
    fixture->actions.deleteSelectionOrAll();
    QCOMPARE(platform->modalAlert->shown.last().message, QStringLiteral("Move all 2 captures to the Trash?"));
    QVERIFY(fixture->actions.selection().selection().isEmpty());
    QCOMPARE(platform->trash->requests.size(), 1);
    platform->trash->finishPending();
    QTRY_VERIFY(fixture->recents.entries().isEmpty());
}

void TestLibrarySelection::clearAllWithNothingShowsNoAlert() {
    fixture->actions.deleteSelectionOrAll();
    QVERIFY(platform->modalAlert->shown.isEmpty());
}

QTEST_MAIN(TestLibrarySelection)
#include "tst_library_selection.moc"
