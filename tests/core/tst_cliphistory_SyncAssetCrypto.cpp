#include "core/cliphistory/SyncAssetCrypto.h"

#include <QTest>

using Case = SyncAssetCryptoError::Case;

namespace {

std::optional<Case> openError(const QByteArray& sealed, const QByteArray& key) {
    try {
        SyncAssetCrypto::open(sealed, key);
    } catch (const SyncAssetCryptoError& error) {
        return error.which();
    }
    return std::nullopt;
}

} // namespace

class TestSyncAssetCrypto : public QObject {
    Q_OBJECT
private slots:
    void keys() {
        const QByteArray a = SyncAssetCrypto::makeKey();
        const QByteArray b = SyncAssetCrypto::makeKey();
        QCOMPARE(a.size(), 32);
        QCOMPARE(b.size(), 32);
        QVERIFY(a != b);
    }

    void roundTrip_data() {
        QTest::addColumn<QByteArray>("plaintext");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("short") << QByteArray("asset");
        QTest::newRow("large") << QByteArray(1 << 20, '\x5a');
    }
    void roundTrip() {
        QFETCH(QByteArray, plaintext);
        const QByteArray key = SyncAssetCrypto::makeKey();
        const QByteArray sealed = SyncAssetCrypto::seal(plaintext, key);
        QCOMPARE(sealed.size(), plaintext.size() + 28);
        QCOMPARE(SyncAssetCrypto::open(sealed, key), plaintext);
    }

    void freshNonceEverySeal() {
        const QByteArray key = SyncAssetCrypto::makeKey();
        const QByteArray a = SyncAssetCrypto::seal("same", key);
        const QByteArray b = SyncAssetCrypto::seal("same", key);
        QVERIFY(a != b);
        QVERIFY(a.left(12) != b.left(12));
        QCOMPARE(SyncAssetCrypto::open(a, key), QByteArray("same"));
        QCOMPARE(SyncAssetCrypto::open(b, key), QByteArray("same"));
    }

    void openFailures() {
        const QByteArray key = SyncAssetCrypto::makeKey();
        const QByteArray sealed = SyncAssetCrypto::seal("secret asset", key);
        QCOMPARE(openError(QByteArray(27, '\0'), key), Case::incorrectParameterSize);
        QCOMPARE(openError(QByteArray(27, '\0'), QByteArray(3, 'k')), Case::incorrectParameterSize);
        QCOMPARE(openError(QByteArray(28, '\0'), key), Case::authenticationFailure);
        QCOMPARE(openError(sealed, SyncAssetCrypto::makeKey()), Case::authenticationFailure);
        for (qsizetype i = 0; i < sealed.size(); ++i) {
            QByteArray flipped = sealed;
            flipped[i] = char(flipped[i] ^ 0x01);
            QCOMPARE(openError(flipped, key), Case::authenticationFailure);
        }
        QCOMPARE(openError(sealed, key.left(31)), Case::incorrectKeySize);
        QCOMPARE(openError(sealed, key + 'x'), Case::incorrectKeySize);
    }

    void sealRefusesWrongKeySize_data() {
        QTest::addColumn<int>("size");
        QTest::newRow("empty") << 0;
        QTest::newRow("16") << 16;
        QTest::newRow("33") << 33;
    }
    void sealRefusesWrongKeySize() {
        QFETCH(int, size);
        try {
            SyncAssetCrypto::seal("x", QByteArray(size, 'k'));
            QFAIL("sealing succeeded");
        } catch (const SyncAssetCryptoError& error) {
            QCOMPARE(error.which(), Case::incorrectKeySize);
        }
    }
};

QTEST_GUILESS_MAIN(TestSyncAssetCrypto)
#include "tst_cliphistory_SyncAssetCrypto.moc"
