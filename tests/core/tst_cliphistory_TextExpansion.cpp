#include "core/cliphistory/TextExpansionConflict.h"
#include "core/cliphistory/TextExpansionMatcher.h"

#include <QTest>

namespace {

using Triggers = QList<TextExpansionTrigger>;

TextExpansionConfig config(bool caseSensitive = false, QString prefix = ";", bool enabled = true) {
    return {enabled, std::move(prefix), caseSensitive};
}

// Feeds each character; returns the answer to the last one.
std::optional<TextExpansionMatch> type(TextExpansionMatcher& matcher, const QString& text,
                                       QList<bool>* answered = nullptr) {
    std::optional<TextExpansionMatch> last;
    for (QChar c : text) {
        last = matcher.feed(QString(c));
        if (answered)
            answered->append(last.has_value());
    }
    return last;
}

std::optional<TextExpansionMatch> hit(qint64 clipID, qsizetype deleteCount) {
    return TextExpansionMatch{clipID, deleteCount};
}

} // namespace

Q_DECLARE_METATYPE(TextExpansionConfig)
Q_DECLARE_METATYPE(Triggers)
Q_DECLARE_METATYPE(std::optional<TextExpansionMatch>)

class TestTextExpansion : public QObject {
    Q_OBJECT
private slots:
    void matches_data() {
        QTest::addColumn<TextExpansionConfig>("cfg");
        QTest::addColumn<Triggers>("triggers");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<std::optional<TextExpansionMatch>>("expected");
        const Triggers sigSi{{1, "sig"}, {2, "si"}};
        QTest::newRow("shorter token waits")
            << config() << sigSi << ";si" << std::optional<TextExpansionMatch>();
        QTest::newRow("longer fires") << config() << sigSi << ";sig" << hit(1, 4);
        QTest::newRow("equal tokens: first wins")
            << config() << Triggers{{1, "ab"}, {2, "ab"}} << ";ab" << hit(1, 3);
        QTest::newRow("longest candidate wins")
            << config() << Triggers{{1, "b"}, {2, "a;b"}} << ";a;b" << hit(2, 4);
        QTest::newRow("case-insensitive") << config() << sigSi << ";SIG" << hit(1, 4);
        QTest::newRow("case-sensitive")
            << config(true) << sigSi << ";SIG" << std::optional<TextExpansionMatch>();
        QTest::newRow("anything may precede") << config() << sigSi << "xx;sig" << hit(1, 4);
        QTest::newRow("empty abbreviation never fires")
            << config() << Triggers{{1, ""}} << ";" << std::optional<TextExpansionMatch>();
        QTest::newRow("multi-character prefix")
            << config(false, "::") << Triggers{{7, "x"}} << "a::x" << hit(7, 3);
        QTest::newRow("disabled") << config(false, ";", false) << sigSi << ";sig"
                                  << std::optional<TextExpansionMatch>();
        QTest::newRow("empty prefix")
            << config(false, "") << sigSi << "sig" << std::optional<TextExpansionMatch>();
    }
    void matches() {
        QFETCH(TextExpansionConfig, cfg);
        QFETCH(Triggers, triggers);
        QFETCH(QString, typed);
        QFETCH(std::optional<TextExpansionMatch>, expected);
        TextExpansionMatcher matcher(cfg, triggers);
        QList<bool> answered;
        const auto last = type(matcher, typed, &answered);
        QCOMPARE(last.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*last, *expected);
        // Nothing fires before the last character in these rows.
        answered.removeLast();
        QVERIFY(!answered.contains(true));
    }

    void offMeansEmptyBuffer() {
        TextExpansionMatcher matcher(config(false, ";", false), {{1, "a"}});
        type(matcher, ";a");
        QCOMPARE(matcher.buffer(), QString());
        matcher.update(config(false, ""), {{1, "a"}});
        type(matcher, ";a");
        QCOMPARE(matcher.buffer(), QString());
    }

    void bufferIsCapped() {
        TextExpansionMatcher none(config(), {});
        QCOMPARE(none.maxTriggerLength(), 1);
        type(none, "abc");
        QCOMPARE(none.buffer(), QStringLiteral("c"));

        TextExpansionMatcher matcher(config(), {{1, "sig"}, {2, "x"}});
        QCOMPARE(matcher.maxTriggerLength(), 4);
        type(matcher, "hello world");
        QCOMPARE(matcher.buffer(), QStringLiteral("orld"));

        // The cap counts characters, not UTF-16 units.
        TextExpansionMatcher emoji(config(), {{1, "ab"}});
        for (int i = 0; i < 5; ++i)
            emoji.feed(QString::fromUtf8("\xF0\x9F\x98\x80"));
        QCOMPARE(emoji.buffer().size(), 6);
        QCOMPARE(emoji.feed("a"), std::nullopt);
    }

    void backspaceResetAndUpdate() {
        TextExpansionMatcher matcher(config(), {{1, "sig"}});
        matcher.backspace();
        QCOMPARE(matcher.buffer(), QString());
        type(matcher, ";sx");
        matcher.backspace();
        QCOMPARE(matcher.buffer(), QStringLiteral(";s"));
        QCOMPARE(type(matcher, "ig"), hit(1, 4));
        QCOMPARE(matcher.buffer(), QStringLiteral(";sig")); // a match leaves the buffer
        matcher.reset();
        QCOMPARE(matcher.buffer(), QString());
        type(matcher, ";s");
        matcher.update(config(), {{1, "longer"}});
        QCOMPARE(matcher.buffer(), QString());
        QCOMPARE(matcher.maxTriggerLength(), 7);
    }

    void conflicts_data() {
        QTest::addColumn<QString>("proposal");
        QTest::addColumn<qint64>("clipID");
        QTest::addColumn<Triggers>("triggers");
        QTest::addColumn<qint64>("conflictingClip"); // 0 for none
        QTest::newRow("equal, ignoring case and blanks") << " SIG\n"
                                                         << qint64(9) << Triggers{{1, "sig"}} << qint64(1);
        QTest::newRow("proposal begins existing")
            << "sig" << qint64(9) << Triggers{{1, "signature"}} << qint64(1);
        QTest::newRow("existing begins proposal")
            << "signature" << qint64(9) << Triggers{{1, "Sig"}} << qint64(1);
        QTest::newRow("same clip") << "sig" << qint64(1) << Triggers{{1, "sig"}} << qint64(0);
        QTest::newRow("first in order")
            << "ab" << qint64(9) << Triggers{{1, "x"}, {2, "a"}, {3, "ab"}} << qint64(2);
        QTest::newRow("empty existing skipped") << "ab" << qint64(9) << Triggers{{1, ""}} << qint64(0);
        QTest::newRow("blank proposal") << " \t" << qint64(9) << Triggers{{1, "a"}} << qint64(0);
        QTest::newRow("unrelated") << "abc" << qint64(9) << Triggers{{1, "abd"}} << qint64(0);
    }
    void conflicts() {
        QFETCH(QString, proposal);
        QFETCH(qint64, clipID);
        QFETCH(Triggers, triggers);
        QFETCH(qint64, conflictingClip);
        const auto found = TextExpansionConflict::conflicting(proposal, clipID, triggers);
        QCOMPARE(found ? found->clipID : 0, conflictingClip);
    }

    void sanitized() {
        QCOMPARE(TextExpansionConflict::sanitized(QStringLiteral(" a b\tc\r\nd\u2028e\u00a0f ")),
                 QStringLiteral("abcdef"));
    }
};

QTEST_GUILESS_MAIN(TestTextExpansion)
#include "tst_cliphistory_TextExpansion.moc"
