#include "core/cliphistory/SyncAssetCrypto.h"

#include <QtGlobal>
#include <limits>
#include <sodium.h>

namespace {

void ensureSodium() {
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        qFatal("libsodium could not be initialised");
}

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

static_assert(SyncAssetCrypto::keyBytes == crypto_aead_chacha20poly1305_ietf_KEYBYTES);
static_assert(SyncAssetCrypto::nonceBytes == crypto_aead_chacha20poly1305_ietf_NPUBBYTES);
static_assert(SyncAssetCrypto::tagBytes == crypto_aead_chacha20poly1305_ietf_ABYTES);

} // namespace

const char* SyncAssetCryptoError::what() const noexcept {
    switch (m_case) {
    case Case::incorrectKeySize:
        return "incorrect key size";
    case Case::incorrectParameterSize:
        return "incorrect parameter size";
    case Case::authenticationFailure:
        return "authentication failure";
    }
    return "asset sealing failed";
}

namespace SyncAssetCrypto {

QByteArray makeKey() {
    ensureSodium();
    QByteArray key(keyBytes, Qt::Uninitialized);
    randombytes_buf(key.data(), static_cast<size_t>(key.size()));
    return key;
}

QByteArray seal(const QByteArray& plaintext, const QByteArray& key) {
    if (key.size() != keyBytes)
        throw SyncAssetCryptoError(SyncAssetCryptoError::Case::incorrectKeySize);
    constexpr qsizetype overhead = nonceBytes + tagBytes;
    if (plaintext.size() > std::numeric_limits<qsizetype>::max() - overhead ||
        static_cast<unsigned long long>(plaintext.size()) >
            crypto_aead_chacha20poly1305_ietf_MESSAGEBYTES_MAX)
        throw SyncAssetCryptoError(SyncAssetCryptoError::Case::incorrectParameterSize);
    ensureSodium();

    QByteArray sealed(plaintext.size() + overhead, Qt::Uninitialized);
    unsigned char* nonce = bytes(sealed);
    randombytes_buf(nonce, nonceBytes);
    unsigned long long written = 0;
    crypto_aead_chacha20poly1305_ietf_encrypt(nonce + nonceBytes, &written, bytes(plaintext),
                                              static_cast<unsigned long long>(plaintext.size()), nullptr, 0,
                                              nullptr, nonce, bytes(key));
    Q_ASSERT(written == static_cast<unsigned long long>(plaintext.size() + tagBytes));
    return sealed;
}

QByteArray open(const QByteArray& sealed, const QByteArray& key) {
    if (sealed.size() < nonceBytes + tagBytes)
        throw SyncAssetCryptoError(SyncAssetCryptoError::Case::incorrectParameterSize);
    if (key.size() != keyBytes)
        throw SyncAssetCryptoError(SyncAssetCryptoError::Case::incorrectKeySize);
    ensureSodium();

    const qsizetype boxBytes = sealed.size() - nonceBytes;
    QByteArray plaintext(boxBytes - tagBytes, Qt::Uninitialized);
    unsigned long long written = 0;
    const int result = crypto_aead_chacha20poly1305_ietf_decrypt(
        bytes(plaintext), &written, nullptr, bytes(sealed) + nonceBytes,
        static_cast<unsigned long long>(boxBytes), nullptr, 0, bytes(sealed), bytes(key));
    if (result != 0)
        throw SyncAssetCryptoError(SyncAssetCryptoError::Case::authenticationFailure);
    return plaintext;
}

} // namespace SyncAssetCrypto
