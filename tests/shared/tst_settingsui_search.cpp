// The settings search: entries, the token matcher and the result breadcrumbs.
#include "shared/build/BuildTarget.h"
#include "shared/localization/Localization.h"
#include "shared/settingsui/SettingsSearch.h"

#include <QTest>

namespace {
SettingsTarget to(SettingsSection section) {
    return {section, {}, {}, {}, {}};
}

// Titles are the haystacks; the list order is the result order.
QList<SettingsSearchEntry> sampleEntries() {
    return {SettingsSearchEntry::fromTitle(QStringLiteral("Launch at login"),
                                           QStringLiteral("startup autostart"), to(SettingsSection::general)),
            SettingsSearchEntry::fromTitle(QStringLiteral("Théme"), {}, to(SettingsSection::general)),
            SettingsSearchEntry::fromTitle(QStringLiteral("Screenshot shortcut"), QStringLiteral("login"),
                                           to(SettingsSection::shortcuts)),
            SettingsSearchEntry::fromTitle(QStringLiteral("Update automatically"), {},
                                           to(SettingsSection::about))};
}
} // namespace

class TestSettingsSearch : public QObject {
    Q_OBJECT
private slots:
    void matching_data();
    void matching();
    void haystackFromKeys();
    void breadcrumbs_data();
    void breadcrumbs();
};

void TestSettingsSearch::matching_data() {
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<int>>("found");
    QTest::newRow("empty") << "" << QList<int>{};
    QTest::newRow("spaces only") << "  \t " << QList<int>{};
    QTest::newRow("mixed case, two spaces, any order") << "AUTOSTART  Launch" << QList<int>{0};
    QTest::newRow("ideographic space splits") << QStringLiteral("login\u3000launch") << QList<int>{0};
    QTest::newRow("inside a word") << "omat" << QList<int>{3};
    QTest::newRow("order of the list kept") << "login" << QList<int>{0, 2};
    QTest::newRow("second token nowhere") << "login zebra" << QList<int>{};
    QTest::newRow("decomposed query finds composed text") << QStringLiteral("the\u0301me") << QList<int>{1};
    QTest::newRow("decomposed capital") << QStringLiteral("THE\u0301ME") << QList<int>{1};
    QTest::newRow("overlapping tokens") << "auto autom" << QList<int>{3};
}

void TestSettingsSearch::matching() {
    QFETCH(QString, query);
    QFETCH(QList<int>, found);
    const auto entries = sampleEntries();
    QList<int> positions;
    for (const auto& match : SettingsSearchMatching::matches(query, entries))
        positions.append(static_cast<int>(
            std::find_if(entries.begin(), entries.end(), [&](const auto& e) { return e.id == match.id; }) -
            entries.begin()));
    QCOMPARE(positions, found);
}

void TestSettingsSearch::haystackFromKeys() {
    const QString app = BuildTarget::current().displayName();
    const auto entry = SettingsSearchEntry::fromKeys(QStringLiteral("general.launchAtLogin"), {},
                                                     QStringLiteral("Boot"), to(SettingsSection::general));
    QCOMPARE(entry.title, QStringLiteral("Launch %1 at login").arg(app));
    // Without extra texts two spaces stand between the title and the keywords.
    QCOMPARE(entry.haystack, QStringLiteral("launch %1 at login  boot").arg(app.toLower()));
    const auto withExtras =
        SettingsSearchEntry::fromKeys(QStringLiteral("general.theme"),
                                      {QStringLiteral("general.theme"), QStringLiteral("general.language")},
                                      {}, to(SettingsSection::general));
    QCOMPARE(withExtras.haystack, QStringLiteral("theme theme language "));
    const auto again = SettingsSearchEntry::fromKeys(QStringLiteral("general.launchAtLogin"), {},
                                                     QStringLiteral("Boot"), to(SettingsSection::general));
    QVERIFY(again.id != entry.id);
    QCOMPARE(SettingsSearchMatching::matches(app, {entry}).size(), 1);
}

void TestSettingsSearch::breadcrumbs_data() {
    QTest::addColumn<SettingsTarget>("target");
    QTest::addColumn<QString>("breadcrumb");
    QTest::newRow("section only")
        << SettingsTarget{SettingsSection::about, {}, {}, SettingsAnchor::aboutLinks, {}} << L("tab.about");
    QTest::newRow("translation history")
        << SettingsTarget{SettingsSection::translation,
                          {},
                          TranslationSubTab::history,
                          {},
                          QStringLiteral("x")}
        << L("tab.translation") + QStringLiteral(" \u203A ") + L("translate.sub.history");
    QTest::newRow("clipboard sync")
        << SettingsTarget{SettingsSection::clipboard, ClipboardSubTab::sync, {}, {}, {}}
        << L("tab.clipboard") + QStringLiteral(" \u203A ") + L("clipboard.sub.sync");
}

void TestSettingsSearch::breadcrumbs() {
    QFETCH(SettingsTarget, target);
    QFETCH(QString, breadcrumb);
    QCOMPARE(SettingsSearchMatching::breadcrumb(target), breadcrumb);
}

QTEST_MAIN(TestSettingsSearch)
#include "tst_settingsui_search.moc"
