#include "DiagTestSupport.h"
#include "support/ScopedBackend.h"

#include "platform/fake/FakeFileBookmarks.h"
#include "shared/build/BuildTarget.h"
#include "shared/services/SecurityScopedFileAccess.h"

#include <QMimeData>
#include <QTest>

namespace {

class ScopedTarget {
public:
    explicit ScopedTarget(const BuildTarget& target) { BuildTarget::overrideCurrentForTesting(target); }
    ~ScopedTarget() {
        // Leave no store behind for the next test.
        BuildTarget::overrideCurrentForTesting(BuildTarget::brenzaAppStore);
        SecurityScopedFileAccess::configure(nullptr);
        BuildTarget::overrideCurrentForTesting(std::nullopt);
    }
};

// A bookmark store that records what the gate asks of it.
class RecordingStore final : public FileBookmarkStoring {
public:
    QStringList calls;
    QList<QHash<QString, QByteArray>> saved;
    QHash<QString, QByteArray> stored;
    QList<ScopedBookmarkEntry> entries;
    int stops = 0;

    ScopedBookmarkAccess accessTo(const QStringList& paths) override {
        calls.append("access:" + paths.join(','));
        return {entries, [this] { ++stops; }};
    }
    void save(const QHash<QString, QByteArray>& bookmarks) override {
        calls.append(QStringLiteral("save"));
        saved.append(bookmarks);
    }
    QHash<QString, QByteArray> bookmarksFor(const QStringList& paths) override {
        QHash<QString, QByteArray> found;
        for (const QString& path : paths)
            if (stored.contains(path))
                found.insert(path, stored.value(path));
        return found;
    }
    int storedCount() override { return int(stored.size()); }
    void pruneUnreferenced() override { calls.append(QStringLiteral("prune")); }
};

using ScopedBookmarks = ScopedBackend<FileBookmarks, FakeFileBookmarks>;

using Access = SecurityScopedFileAccess::Access;

} // namespace

class TestFileAccess : public QObject {
    Q_OBJECT
private slots:
    void passThroughInTheDirectChannel();
    void appStoreWithoutStorePassesThrough();
    void storeOpensTheFiles();
    void withAccessStopsEvenWhenTheBodyThrows();
    void mintAndClipboardCapture();
    void inaccessibleKeepsOrderAndRepeats();
    void linuxHasNoBookmarks();
};

void TestFileAccess::passThroughInTheDirectChannel() {
    ScopedTarget scoped(BuildTarget::brenzaDirect);
    auto store = std::make_shared<RecordingStore>();
    store->stored.insert("/a", "x");
    SecurityScopedFileAccess::configure(store); // ignored here
    QVERIFY(!SecurityScopedFileAccess::isNeeded());

    const auto handle = SecurityScopedFileAccess::begin({"/tmp/one.png", "/home/me/two words.mov"});
    QVERIFY(!handle.scoped);
    QCOMPARE(handle.accesses, (QList<Access>{{QUrl::fromLocalFile("/tmp/one.png"), false},
                                             {QUrl::fromLocalFile("/home/me/two words.mov"), false}}));
    QCOMPARE(handle.urls(),
             (QList<QUrl>{QUrl("file:///tmp/one.png"), QUrl("file:///home/me/two%20words.mov")}));
    handle.stop();
    QVERIFY(SecurityScopedFileAccess::begin({}).accesses.isEmpty());

    SecurityScopedFileAccess::mint(QUrl::fromLocalFile("/tmp/one.png"));
    QMimeData clipboard;
    clipboard.setUrls({QUrl::fromLocalFile("/tmp/one.png")});
    SecurityScopedFileAccess::captureFromClipboard(clipboard);
    SecurityScopedFileAccess::pruneUnreferenced();
    QCOMPARE(SecurityScopedFileAccess::storedCount(), std::nullopt);
    QVERIFY(SecurityScopedFileAccess::inaccessibleAmong({"/b"}).isEmpty());
    QVERIFY(store->calls.isEmpty());
}

void TestFileAccess::appStoreWithoutStorePassesThrough() {
    ScopedTarget scoped(BuildTarget::brenzaAppStore);
    QVERIFY(SecurityScopedFileAccess::isNeeded());
    const auto handle = SecurityScopedFileAccess::begin({"/tmp/one.png"});
    QVERIFY(!handle.scoped);
    QCOMPARE(handle.accesses, (QList<Access>{{QUrl::fromLocalFile("/tmp/one.png"), false}}));
    QCOMPARE(SecurityScopedFileAccess::storedCount(), std::nullopt);
    QVERIFY(SecurityScopedFileAccess::inaccessibleAmong({"/b"}).isEmpty());
}

void TestFileAccess::storeOpensTheFiles() {
    ScopedTarget scoped(BuildTarget::brenzaAppStore);
    auto store = std::make_shared<RecordingStore>();
    SecurityScopedFileAccess::configure(store);
    store->entries = {{QUrl::fromLocalFile("/a"), true}};

    auto handle = SecurityScopedFileAccess::begin({"/a", "/b"});
    QCOMPARE(store->calls, QStringList{"access:/a,/b"});
    QCOMPARE(handle.accesses, (QList<Access>{{QUrl::fromLocalFile("/a"), true}})); // no fallback for /b
    handle.stop();
    QCOMPARE(store->stops, 1);

    // A store that opened nothing still gets its stop.
    store->entries.clear();
    handle = SecurityScopedFileAccess::begin({"/c"});
    QVERIFY(handle.accesses.isEmpty());
    handle.stop();
    QCOMPARE(store->stops, 2);

    store->stored = {{"/a", "1"}, {"/b", "2"}, {"/c", "3"}};
    QCOMPARE(SecurityScopedFileAccess::storedCount(), 3);
    SecurityScopedFileAccess::pruneUnreferenced();
    QCOMPARE(store->calls.constLast(), QStringLiteral("prune"));
}

void TestFileAccess::withAccessStopsEvenWhenTheBodyThrows() {
    for (const BuildTarget& target : {BuildTarget::brenzaDirect, BuildTarget::brenzaAppStore}) {
        ScopedTarget scoped(target);
        auto store = std::make_shared<RecordingStore>();
        store->entries = {{QUrl::fromLocalFile("/a"), true}};
        SecurityScopedFileAccess::configure(store);

        const int count = SecurityScopedFileAccess::withAccess(
            {"/a"}, [](const QList<Access>& accesses) { return int(accesses.size()); });
        QCOMPARE(count, 1);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 SecurityScopedFileAccess::withAccess({"/a"}, [](const QList<Access>&) {
                                     throw std::runtime_error("unreadable");
                                 }));
        QCOMPARE(store->stops, target == BuildTarget::brenzaAppStore ? 2 : 0);
    }
}

void TestFileAccess::mintAndClipboardCapture() {
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    ScopedTarget scoped(BuildTarget::brenzaAppStore);
    ScopedBookmarks bookmarks;
    auto store = std::make_shared<RecordingStore>();
    SecurityScopedFileAccess::configure(store);

    SecurityScopedFileAccess::mint(QUrl::fromLocalFile("/caps/shot.png"));
    QCOMPARE(store->saved.value(0),
             (QHash<QString, QByteArray>{{"/caps/shot.png", "bookmark:/caps/shot.png"}}));
    bookmarks->failingPaths = {"/caps/locked.png", "/caps/also locked.png"};
    SecurityScopedFileAccess::mint(QUrl::fromLocalFile("/caps/locked.png"));
    QCOMPARE(store->saved.size(), 1);

    QMimeData webOnly;
    webOnly.setUrls({QUrl("https://example.org/a.png")});
    SecurityScopedFileAccess::captureFromClipboard(webOnly);
    QCOMPARE(store->saved.size(), 1);

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/x/a.png"), QUrl("https://example.org/b.png"),
                   QUrl::fromLocalFile("/x/a.png"), QUrl::fromLocalFile("/caps/also locked.png"),
                   QUrl::fromLocalFile("/x/c.txt")});
    SecurityScopedFileAccess::captureFromClipboard(files);
    QCOMPARE(store->saved.size(), 2);
    QCOMPARE(store->saved[1], (QHash<QString, QByteArray>{{"/x/a.png", "bookmark:/x/a.png"},
                                                          {"/x/c.txt", "bookmark:/x/c.txt"}}));

    const QStringList lines = messages(log.read());
    QVERIFY(lines.contains(QStringLiteral("[sandbox] mint failed for locked.png")));
    QVERIFY(lines.contains(
        QStringLiteral("[sandbox] bookmark mint failed for also locked.png: bookmark refused")));
}

void TestFileAccess::inaccessibleKeepsOrderAndRepeats() {
    ScopedTarget scoped(BuildTarget::brenzaAppStore);
    auto store = std::make_shared<RecordingStore>();
    store->stored = {{"/known", "1"}};
    SecurityScopedFileAccess::configure(store);
    QCOMPARE(SecurityScopedFileAccess::inaccessibleAmong({"/gone", "/known", "/other", "/gone"}),
             (QStringList{"/gone", "/other", "/gone"}));
}

void TestFileAccess::linuxHasNoBookmarks() {
    FreshLaunchLog log;
    LaunchDiagnostics::begin();
    ScopedTarget scoped(BuildTarget::brenzaAppStore);
    auto store = std::make_shared<RecordingStore>();
    SecurityScopedFileAccess::configure(store);
    SecurityScopedFileAccess::mint(QUrl::fromLocalFile("/caps/shot.png"));
    QVERIFY(store->saved.isEmpty());
    QVERIFY(messages(log.read()).contains(QStringLiteral("[sandbox] mint failed for shot.png")));
}

QTEST_GUILESS_MAIN(TestFileAccess)
#include "tst_FileAccess.moc"
