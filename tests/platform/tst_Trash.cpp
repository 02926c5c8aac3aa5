// The freedesktop trash: files move into the home trash with their information, never
// into a stray folder of the working directory, and completion comes back on the main thread.
#include "platform/linux/FreedesktopTrash.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {
QString writeFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write("capture");
    return path;
}

// Points the data folder somewhere for one test and works in another folder.
class Environment {
public:
    Environment(const QByteArray& dataHome, const QString& workingFolder)
        : data_(qgetenv("XDG_DATA_HOME")), cwd_(QDir::currentPath()) {
        qputenv("XDG_DATA_HOME", dataHome);
        QDir::setCurrent(workingFolder);
    }
    ~Environment() {
        qputenv("XDG_DATA_HOME", data_);
        QDir::setCurrent(cwd_);
    }

private:
    QByteArray data_;
    QString cwd_;
};
} // namespace

class TestTrash : public QObject {
    Q_OBJECT
private slots:
    void makesTheHomeTrashFirst();
    void missingFileCountsAsGone();
    void unusableTrashLeavesTheFileInPlace();
    void completesOnTheMainThread();
};

void TestTrash::makesTheHomeTrashFirst() {
    QTemporaryDir root(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    QVERIFY(root.isValid());
    const QString data = root.filePath(QStringLiteral("not-yet/share"));
    QDir().mkpath(root.filePath(QStringLiteral("work")));
    Environment environment(data.toUtf8(), root.filePath(QStringLiteral("work")));
    const QString file = writeFile(root.filePath(QStringLiteral("Brenza Screenshot.png")));
    QVERIFY(!file.isEmpty());

    QVERIFY(FreedesktopTrash::moveOne(file));
    QVERIFY(!QFileInfo::exists(file));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/Trash/files/Brenza Screenshot.png")));
    QVERIFY(QFileInfo::exists(data + QStringLiteral("/Trash/info/Brenza Screenshot.png.trashinfo")));
    QCOMPARE(QFileInfo(data + QStringLiteral("/Trash")).permissions() & QFileDevice::ReadGroup,
             QFileDevice::Permissions());
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("work/files"))));
}

void TestTrash::missingFileCountsAsGone() {
    QTemporaryDir root(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    QVERIFY(FreedesktopTrash::moveOne(root.filePath(QStringLiteral("gone.png"))));
}

void TestTrash::unusableTrashLeavesTheFileInPlace() {
    QTemporaryDir root(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    // A data folder that cannot exist: its parent is a file.
    const QString blocker = writeFile(root.filePath(QStringLiteral("blocker")));
    QDir().mkpath(root.filePath(QStringLiteral("work")));
    Environment environment((blocker + QStringLiteral("/share")).toUtf8(),
                            root.filePath(QStringLiteral("work")));
    const QString file = writeFile(root.filePath(QStringLiteral("keep.png")));

    QVERIFY(!FreedesktopTrash::moveOne(file));
    QVERIFY(QFileInfo::exists(file));
    QVERIFY(!QFileInfo::exists(root.filePath(QStringLiteral("work/files/keep.png"))));
}

void TestTrash::completesOnTheMainThread() {
    QTemporaryDir root(QDir::homePath() + QStringLiteral("/trash-XXXXXX"));
    const QString a = writeFile(root.filePath(QStringLiteral("a.png")));
    const QString b = writeFile(root.filePath(QStringLiteral("b.png")));
    FreedesktopTrash trash;
    std::optional<bool> result;
    QThread* thread = nullptr;
    trash.moveToTrash({a, b, root.filePath(QStringLiteral("never.png"))}, [&](bool gone) {
        result = gone;
        thread = QThread::currentThread();
    });
    QVERIFY(!result);
    QTRY_VERIFY(result.has_value());
    QVERIFY(*result);
    QCOMPARE(thread, QCoreApplication::instance()->thread());
    QVERIFY(!QFileInfo::exists(a));
    QVERIFY(!QFileInfo::exists(b));
}

QTEST_GUILESS_MAIN(TestTrash)
#include "tst_Trash.moc"
