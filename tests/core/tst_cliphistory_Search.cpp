#include "core/cliphistory/SearchHighlight.h"
#include "core/cliphistory/SearchQueryParser.h"

#include <QTest>

Q_DECLARE_METATYPE(SearchQuery)
Q_DECLARE_METATYPE(QList<SearchHighlight::Range>)

namespace {

SearchQuery query(QList<QString> terms, QList<SearchToken> tokens) {
    return SearchQuery{std::move(terms), std::move(tokens)};
}

} // namespace

namespace QTest {
template <> char* toString(const SearchQuery& q) {
    QStringList tokens;
    for (const SearchToken& t : q.tokens)
        tokens << QString::number(int(t.which)) + u'(' + t.text + u')';
    return qstrdup(QStringLiteral("terms [%1] tokens [%2]")
                       .arg(q.terms.join(u'|'), tokens.join(u','))
                       .toUtf8()
                       .constData());
}
} // namespace QTest

class TestSearch : public QObject {
    Q_OBJECT
private slots:
    void parses_data() {
        QTest::addColumn<QString>("input");
        QTest::addColumn<SearchQuery>("expected");
        using T = SearchToken;
        QTest::newRow("empty") << QString() << SearchQuery::empty();
        QTest::newRow("separators only") << QStringLiteral(" \t\r\n  ") << SearchQuery::empty();
        QTest::newRow("crlf separates") << QStringLiteral("a\r\nb") << query({"a", "b"}, {});
        QTest::newRow("everything") << QStringLiteral(
                                           "hello \"big world\" type:Image app:Notes today is:snippet")
                                    << query({"hello", "big world"},
                                             {T::type("image"), T::app("Notes"), T::today(), T::snippet()});
        QTest::newRow("last type wins")
            << QStringLiteral("type:text type:image") << query({}, {T::type("image")});
        QTest::newRow("type moves after app") << QStringLiteral("type:text app:Mail type:image")
                                              << query({}, {T::app("Mail"), T::type("image")});
        QTest::newRow("today once") << QStringLiteral("today today TODAY") << query({}, {T::today()});
        QTest::newRow("quoted today is a term") << QStringLiteral("\"today\"") << query({"today"}, {});
        QTest::newRow("quoted filter is a term")
            << QStringLiteral("\"type:image\"") << query({"type:image"}, {});
        QTest::newRow("empty value") << QStringLiteral("type:") << query({"type:"}, {});
        QTest::newRow("is:snippets") << QStringLiteral("is:snippets") << query({"is:snippets"}, {});
        QTest::newRow("unknown key") << QStringLiteral("from:me") << query({"from:me"}, {});
        QTest::newRow("empty key") << QStringLiteral(":x") << query({":x"}, {});
        QTest::newRow("other key") << QStringLiteral("a:b") << query({"a:b"}, {});
        QTest::newRow("app keeps further colons") << QStringLiteral("app:a:b") << query({}, {T::app("a:b")});
        QTest::newRow("apps side by side")
            << QStringLiteral("APP:Mail app:mail") << query({}, {T::app("Mail"), T::app("mail")});
        QTest::newRow("filters ignore case") << QStringLiteral("Type:IMAGE IS:Snippet is:snippet")
                                             << query({}, {T::type("image"), T::snippet()});
        QTest::newRow("unterminated quote")
            << QStringLiteral("say \"hello there") << query({"say", "hello there"}, {});
        QTest::newRow("split at quotes")
            << QStringLiteral("ab\"cd ef\"gh") << query({"ab", "cd ef", "gh"}, {});
        QTest::newRow("empty quotes") << QStringLiteral("\"\" x") << query({"x"}, {});
        QTest::newRow("duplicates kept") << QStringLiteral("Foo foo Foo") << query({"Foo", "foo", "Foo"}, {});
        QTest::newRow("quote with accent is a character")
            << QStringLiteral("a\"\u0301b") << query({"a\"\u0301b"}, {});
    }
    void parses() {
        QFETCH(QString, input);
        QFETCH(SearchQuery, expected);
        const SearchQuery parsed = SearchQueryParser::parse(input);
        QCOMPARE(parsed, expected);
        QCOMPARE(parsed.isEmpty(), expected.terms.isEmpty() && expected.tokens.isEmpty());
    }

    void malformedInputNeverFails() {
        const QString inputs[] = {QStringLiteral("\"\"\"\""),
                                  QStringLiteral(":::"),
                                  QStringLiteral("type::"),
                                  QString(QChar(0xD800)) + QChar(u'"'),
                                  QStringLiteral("is:"),
                                  QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD app:\xF0\x9F\x91\x8D")};
        for (const QString& input : inputs)
            SearchQueryParser::parse(input);
        QCOMPARE(SearchQueryParser::parse(QStringLiteral(":::")).terms, QList<QString>{":::"});
        QCOMPARE(SearchQueryParser::parse(QStringLiteral("type::")).tokens,
                 QList<SearchToken>{SearchToken::type(":")});
    }

    void tokensCompareTextCaseSensitively() {
        QVERIFY(SearchToken::app("Notes") != SearchToken::app("notes"));
        QVERIFY(SearchToken::type("x") != SearchToken::app("x"));
        QCOMPARE(qHash(SearchQueryParser::parse("a today")), qHash(query({"a"}, {SearchToken::today()})));
    }

    void ranges_data() {
        using R = SearchHighlight::Range;
        QTest::addColumn<QString>("needle");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QList<R>>("expected");
        QTest::newRow("case-insensitive") << "ab"
                                          << "ABaBab" << QList<R>{{0, 2}, {2, 4}, {4, 6}};
        QTest::newRow("no overlap") << "aa"
                                    << "aaaa" << QList<R>{{0, 2}, {2, 4}};
        QTest::newRow("empty needle") << ""
                                      << "abc" << QList<R>{};
        QTest::newRow("empty text") << "a"
                                    << "" << QList<R>{};
        QTest::newRow("diacritics count") << "e" << QStringLiteral("\u00e9e") << QList<R>{{1, 2}};
        QTest::newRow("whole characters only") << "e" << QStringLiteral("e\u0301e") << QList<R>{{2, 3}};
        QTest::newRow("beyond latin")
            << QStringLiteral("\u03a3") << QStringLiteral("x\u03c3") << QList<R>{{1, 2}};
    }
    void ranges() {
        QFETCH(QString, needle);
        QFETCH(QString, text);
        QFETCH(QList<SearchHighlight::Range>, expected);
        QCOMPARE(SearchHighlight::ranges(needle, text), expected);
    }

    void displaySource() {
        const QString body = QStringLiteral("line one\n\n  line two");
        QCOMPARE(SearchHighlight::displaySource("Title", body, "two"), QStringLiteral("line one line two"));
        QCOMPARE(SearchHighlight::displaySource("Title two", body, "two"), QStringLiteral("Title two"));
        QCOMPARE(SearchHighlight::displaySource("Title", body, ""), QStringLiteral("Title"));
        QCOMPARE(SearchHighlight::displaySource("Title", std::nullopt, "two"), QStringLiteral("Title"));
        QCOMPARE(SearchHighlight::displaySource("Title", body, "absent"), QStringLiteral("Title"));
    }
};

QTEST_GUILESS_MAIN(TestSearch)
#include "tst_cliphistory_Search.moc"
