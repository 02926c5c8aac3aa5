#include "core/clips/ScrollbarStylePolicy.h"
#include "platform/fake/FakeApplicationIcons.h"
#include "platform/fake/FakeGlobalPreferences.h"
#include "platform/fake/InMemoryPreferencesStore.h"
#include "platform/linux/DesktopGlobalPreferences.h"
#include "platform/linux/XdgApplicationIcons.h"
#include "shared/ui/ScrollbarStyle.h"
#include "shared/ui/SourceAppIcon.h"
#include "shared/ui/SymbolIcons.h"
#include "support/ScopedBackend.h"
#include "support/ScopedOverrides.h"

#include <QDir>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(std::optional<QVariant>)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
const QString key = QStringLiteral("AppleShowScrollBars");

void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}
} // namespace

class TestScrollbarAndIcons : public QObject {
    Q_OBJECT
private slots:
    void policy();
    void override_data();
    void override();
    void neverWritesTheUserStore();
    void desktopScrollPreference_data();
    void desktopScrollPreference();
    void sourceAppIcon();
    void desktopEntries();
    void desktopEntryIconKey_data();
    void desktopEntryIconKey();
    void symbolsResolve();
    void symbolsTakeTheirColour();
};

void TestScrollbarAndIcons::policy() {
    using Decision = ScrollbarStylePolicy::Decision;
    QCOMPARE(ScrollbarStylePolicy::defaultsKey, key);
    QCOMPARE(ScrollbarStylePolicy::decide(QStringLiteral("Always")), Decision::clear());
    QCOMPARE(ScrollbarStylePolicy::decide(std::nullopt), Decision::set(QStringLiteral("WhenScrolling")));
    QCOMPARE(ScrollbarStylePolicy::decide(QStringLiteral("always")),
             Decision::set(QStringLiteral("WhenScrolling")));
    QVERIFY(Decision::set(QStringLiteral("a")) != Decision::set(QStringLiteral("b")));
}

void TestScrollbarAndIcons::override_data() {
    QTest::addColumn<std::optional<QVariant>>("global");
    QTest::addColumn<std::optional<QVariant>>("stored");
    QTest::addColumn<std::optional<QString>>("effective");
    const std::optional<QVariant> none;
    const std::optional<QString> whenScrolling = QStringLiteral("WhenScrolling");
    QTest::newRow("no global value") << none << none << whenScrolling;
    QTest::newRow("Automatic") << std::optional<QVariant>(QStringLiteral("Automatic")) << none
                               << whenScrolling;
    QTest::newRow("WhenScrolling") << std::optional<QVariant>(QStringLiteral("WhenScrolling")) << none
                                   << whenScrolling;
    QTest::newRow("a number counts as none")
        << std::optional<QVariant>(QVariant(qint64(1))) << none << whenScrolling;
    QTest::newRow("Always with nothing stored")
        << std::optional<QVariant>(QStringLiteral("Always")) << none << std::optional<QString>();
    QTest::newRow("a stored value is read")
        << std::optional<QVariant>(QStringLiteral("Always"))
        << std::optional<QVariant>(QStringLiteral("Automatic")) << std::optional<QString>("Automatic");
    QTest::newRow("a stored number is ignored")
        << none << std::optional<QVariant>(QVariant(qint64(3))) << whenScrolling;
}

void TestScrollbarAndIcons::override() {
    QFETCH(std::optional<QVariant>, global);
    QFETCH(std::optional<QVariant>, stored);
    QFETCH(std::optional<QString>, effective);
    InMemoryPreferencesStore defaults;
    if (stored)
        defaults.setObject(key, *stored);
    FakeGlobalPreferences preferences;
    if (global)
        preferences.set(key, *global);
    QCOMPARE(ScrollbarStyle::applyOverride(defaults, preferences), effective);
    // What the user's store holds stays as it was.
    QCOMPARE(defaults.storedObjectForKey(key), stored);
    if (effective && !stored) {
        QCOMPARE(defaults.objectForKey(key), std::optional<QVariant>(*effective));
    }
}

void TestScrollbarAndIcons::neverWritesTheUserStore() {
    InMemoryPreferencesStore defaults;
    FakeGlobalPreferences preferences;
    QCOMPARE(ScrollbarStyle::applyOverride(defaults, preferences), QStringLiteral("WhenScrolling"));
    defaults.synchronize();
    QCOMPARE(defaults.saveCount(), 0);
    QVERIFY(defaults.storedKeys().isEmpty());
}

void TestScrollbarAndIcons::desktopScrollPreference_data() {
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<std::optional<QVariant>>("value");
    QTest::newRow("overlay off: always shown") << QByteArray("[Settings]\ngtk-overlay-scrolling=false\n")
                                               << std::optional<QVariant>(QStringLiteral("Always"));
    QTest::newRow("overlay on") << QByteArray("[Settings]\ngtk-overlay-scrolling=1\n")
                                << std::optional<QVariant>(QStringLiteral("WhenScrolling"));
    QTest::newRow("other settings only")
        << QByteArray("[Settings]\ngtk-theme-name=Adwaita\n") << std::optional<QVariant>();
    QTest::newRow("no file") << QByteArray() << std::optional<QVariant>();
}

void TestScrollbarAndIcons::desktopScrollPreference() {
    QFETCH(QByteArray, settings);
    QFETCH(std::optional<QVariant>, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    if (!settings.isEmpty())
        writeFile(path, settings);
    DesktopGlobalPreferences preferences(path);
    QCOMPARE(preferences.globalValue(key), value);
    QCOMPARE(preferences.globalValue(QStringLiteral("SomethingElse")), std::optional<QVariant>());
}

void TestScrollbarAndIcons::sourceAppIcon() {
    const ScopedBackend<ApplicationIcons, FakeApplicationIcons> icons;
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    icons->install(QStringLiteral("org.example.Editor"), QStringLiteral("/apps/editor.desktop"),
                   QIcon(pixmap));
    QVERIFY(!SourceAppIcon::image(SourceApp{std::nullopt, QStringLiteral("Editor")}));
    QVERIFY(!SourceAppIcon::image(SourceApp{QStringLiteral("org.example.Missing"), std::nullopt}));
    const auto icon = SourceAppIcon::image(SourceApp{QStringLiteral("org.example.Editor"), std::nullopt});
    QVERIFY(icon && !icon->isNull());
    QCOMPARE(icon->pixmap(16).toImage().pixelColor(8, 8), QColor(Qt::red));
}

void TestScrollbarAndIcons::desktopEntries() {
    // The test's own XDG_DATA_HOME holds the applications folder.
    const QString applications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    QVERIFY(applications.startsWith(QDir::homePath()) ||
            applications.contains(QStringLiteral("brenza-test")));
    const QString iconPath = QDir(applications).filePath(QStringLiteral("editor.png"));
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QDir().mkpath(applications);
    QVERIFY(image.save(iconPath));
    writeFile(QDir(applications).filePath(QStringLiteral("org.example.Editor.desktop")),
              "[Desktop Entry]\nType=Application\nName=Editor\nIcon=" + iconPath.toUtf8() + "\n");
    XdgApplicationIcons icons;
    const auto path = icons.applicationPath(QStringLiteral("org.example.Editor"));
    QVERIFY(path);
    QCOMPARE(icons.iconForFile(*path).pixmap(8).toImage().pixelColor(4, 4), QColor(Qt::blue));
    QVERIFY(!icons.applicationPath(QStringLiteral("org.example.NotInstalled")));
    // Identifiers never leave the applications folders.
    QVERIFY(!icons.applicationPath(QStringLiteral("../applications/org.example.Editor")));
    QVERIFY(!icons.applicationPath(QStringLiteral(".hidden")));
    QVERIFY(!icons.applicationPath(QString()));
}

void TestScrollbarAndIcons::desktopEntryIconKey_data() {
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<std::optional<QString>>("icon");
    QTest::newRow("plain") << QByteArray("[Desktop Entry]\nName=A\nIcon=org.example.A\n")
                           << std::optional<QString>(QStringLiteral("org.example.A"));
    QTest::newRow("blanks around") << QByteArray("[Desktop Entry]\nIcon = gimp \n")
                                   << std::optional<QString>(QStringLiteral("gimp"));
    QTest::newRow("localized keys do not count")
        << QByteArray("[Desktop Entry]\nIcon[de]=x\n") << std::optional<QString>();
    QTest::newRow("other groups do not count")
        << QByteArray("[Desktop Action New]\nIcon=new\n[Desktop Entry]\nName=A\n")
        << std::optional<QString>();
    QTest::newRow("comments") << QByteArray("# Icon=no\n[Desktop Entry]\nIcon=yes\n")
                              << std::optional<QString>(QStringLiteral("yes"));
    QTest::newRow("empty value") << QByteArray("[Desktop Entry]\nIcon=\n") << std::optional<QString>();
}

void TestScrollbarAndIcons::desktopEntryIconKey() {
    QFETCH(QByteArray, entry);
    QFETCH(std::optional<QString>, icon);
    QCOMPARE(XdgApplicationIcons::desktopEntryIcon(entry), icon);
}

void TestScrollbarAndIcons::symbolsResolve() {
    // Every symbol of the table draws something: a theme icon that is installed, or our own drawing.
    for (const QString& symbol : SymbolIcons::allSymbols()) {
        if (auto name = SymbolIcons::themeIconName(symbol)) {
            QVERIFY2(!QIcon::fromTheme(*name).isNull(), qPrintable(symbol + " -> " + *name));
        } else {
            QVERIFY2(SymbolIcons::isBundled(symbol), qPrintable(symbol));
        }
        const QImage image = SymbolIcons::pixmap(symbol, 16, Qt::black).toImage();
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        QVERIFY2(inked >= 6, qPrintable(symbol));
    }
    QVERIFY(SymbolIcons::isKnown(QStringLiteral("chevron.down")));
    QVERIFY(!SymbolIcons::isKnown(QStringLiteral("no.such.symbol")));
    QCOMPARE(SymbolIcons::themeIconName(QStringLiteral("star"), true), QStringLiteral("starred-symbolic"));
    QCOMPARE(SymbolIcons::themeIconName(QStringLiteral("star"), false),
             QStringLiteral("non-starred-symbolic"));
    QCOMPARE(SymbolIcons::themeIconName(QStringLiteral("pause.fill"), true),
             QStringLiteral("media-playback-pause-symbolic"));
}

void TestScrollbarAndIcons::symbolsTakeTheirColour() {
    const QImage image =
        SymbolIcons::pixmap(QStringLiteral("play.fill"), 32, QColor(0x2A, 0x99, 0xFE), 2).toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    int matching = 0;
    int inked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Edge pixels below full opacity lose a step of colour to premultiplied rounding.
            if (c.alpha() < 255)
                continue;
            ++inked;
            matching += c.red() == 0x2A && c.green() == 0x99 && c.blue() == 0xFE ? 1 : 0;
        }
    }
    QVERIFY(inked > 200);
    QCOMPARE(matching, inked);
}

QTEST_MAIN(TestScrollbarAndIcons)
#include "tst_ui_ScrollbarAndIcons.moc"
