#pragma once
// Random asset keys, and sealing of asset bytes with ChaCha20-Poly1305 (IETF, 96-bit nonce).
// Sealed form: nonce (12 bytes), ciphertext (as long as the plaintext), tag (16 bytes).
// Keys are secrets: nothing here logs, prints or keeps them.
#include <QByteArray>
#include <exception>

class SyncAssetCryptoError : public std::exception {
public:
    enum class Case { incorrectKeySize, incorrectParameterSize, authenticationFailure };

    explicit SyncAssetCryptoError(Case which) : m_case(which) {}
    Case which() const { return m_case; }
    const char* what() const noexcept override;

private:
    Case m_case;
};

namespace SyncAssetCrypto {

inline constexpr qsizetype keyBytes = 32;
inline constexpr qsizetype nonceBytes = 12;
inline constexpr qsizetype tagBytes = 16;

// 32 bytes from the system's cryptographically secure random source.
QByteArray makeKey();
// Throws SyncAssetCryptoError (incorrectKeySize) for a key that is not 32 bytes.
QByteArray seal(const QByteArray& plaintext, const QByteArray& key);
// Throws SyncAssetCryptoError: incorrectParameterSize below 28 bytes (before the key is
// looked at), incorrectKeySize, or authenticationFailure for a wrong key or altered bytes.
QByteArray open(const QByteArray& sealed, const QByteArray& key);

} // namespace SyncAssetCrypto
