#include "core/text/Graphemes.h"

#include <QTest>

class TestGraphemes : public QObject {
    Q_OBJECT

private slots:
    void trimmingBlanks_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("trimmed");
        QTest::newRow("spaces and tabs") << QStringLiteral(" \t a b \t ") << QStringLiteral("a b");
        QTest::newRow("other space separators")
            << QStringLiteral("\u3000\u00A0x\u2009") << QStringLiteral("x");
        QTest::newRow("line breaks stay") << QStringLiteral("\n a \n") << QStringLiteral("\n a \n");
        QTest::newRow("only blanks") << QStringLiteral(" \t ") << QString();
        QTest::newRow("nothing to trim") << QStringLiteral("lamp") << QStringLiteral("lamp");
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("astral characters at the ends")
            << QStringLiteral(" \U0001F600 x \U0001F600\t") << QStringLiteral("\U0001F600 x \U0001F600");
        QTest::newRow("astral character inside")
            << QStringLiteral("\ta\U0001D11Eb ") << QStringLiteral("a\U0001D11Eb");
    }
    void trimmingBlanks() {
        QFETCH(QString, text);
        QFETCH(QString, trimmed);
        QCOMPARE(Graphemes::trimmingBlanks(text), trimmed);
    }
};

QTEST_GUILESS_MAIN(TestGraphemes)
#include "tst_Graphemes.moc"
