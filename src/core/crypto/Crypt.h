#pragma once
#include "core/files/IoResult.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

// Cipher types: the number passed to cryptAll and stored in data-file block descriptors.
enum CryptType : int {
    CRYPT_NO = 1,        // not a cipher: an error, treated as AES-128
    CRYPT_DES = 2,       // key 8, block 8
    CRYPT_BLOWFISH = 3,  // key 8, block 8 (texts of older editor versions)
    CRYPT_AES = 4,       // AES-128: key 16, block 16
};

// Key length and block (= IV) length of a type; CRYPT_NO and unknown types as AES-128.
struct CipherSizes {
    int keyLength;
    int blockLength;
};
CipherSizes cipherSizes(int type);

enum class CryptError {
    None,
    KeyTooShort,  // fewer key bytes than the cipher reads
    IvTooShort,   // fewer IV bytes than the cipher reads
    BadLength,    // cipher text not a whole number of blocks (or empty)
    BadPadding,   // wrong key or damaged data
    TooLarge,
};

struct CryptResult {
    QByteArray data;
    CryptError error = CryptError::None;
    bool ok() const { return error == CryptError::None; }
};

// CBC with PKCS#7 padding; the padding is checked when decrypting, so a wrong
// key or damaged data give an error (with a chance of about 1 in 256 a wrong
// key still yields a valid padding: callers with a digest check it as well).
// Reads the first keyLength bytes of key and blockLength bytes of iv.
// No messages, no protocol: usable on any thread.
CryptResult cryptData(const QByteArray& data, bool encrypt, const QByteArray& key,
                      const QByteArray& iv, int type);

// CBC decryption of whole blocks without padding, for a caller that splits a
// long cipher text between threads: iv is the cipher block before in (or the
// text's IV), n a multiple of the block length (0 does nothing), out may equal
// in. KeyTooShort or BadLength as cryptData gives them. No allocation, no
// messages: usable on any thread.
CryptError cbcDecryptBlocks(const QByteArray& key, const uint8_t* iv, int type, const uint8_t* in, size_t n,
                            uint8_t* out);

// CBC encryption of a text handed over in pieces, as it is produced: the same
// bytes as cryptData(encrypt) of the whole text. Usable on any thread.
class CbcEncryptor {
public:
    // error() tells when the key or the IV is too short for the type.
    CbcEncryptor(const QByteArray& key, const QByteArray& iv, int type);
    ~CbcEncryptor();
    CbcEncryptor(const CbcEncryptor&) = delete;
    CbcEncryptor& operator=(const CbcEncryptor&) = delete;

    CryptError error() const { return error_; }
    int blockLength() const { return block_; }
    // The length of the cipher text of n plain bytes (with its padding).
    int64_t cipherLength(int64_t n) const { return n + block_ - n % block_; }
    // Encrypts n bytes, a multiple of the block length, from in to out (may be the same).
    void update(const uint8_t* in, size_t n, uint8_t* out);
    // The last n bytes (any length) and the padding; out has room for n + blockLength()
    // bytes. Answers the bytes written.
    size_t finish(const uint8_t* in, size_t n, uint8_t* out);

private:
    struct State;
    std::unique_ptr<State> s_;  // the key schedule and the chain
    int block_ = 16;
    CryptError error_ = CryptError::None;
};

// What cryptAll gives: the data, or none and the failure with its message.
struct CryptAllResult {
    std::optional<QByteArray> data;
    IoResult result;
};

// The program's single entry point for encryption and decryption. A wrong type
// is noted in the result and the call goes on as AES-128; a failure gives no
// data. The caller shows the result's messages. With the Debug switch the time
// spent goes to the protocol.
CryptAllResult cryptAll(const QByteArray& data, bool encrypt, const QByteArray& key, const QByteArray& iv, int type);

// Overwrites key material so that the compiler cannot drop the stores.
void secureWipe(void* p, std::size_t n);
void secureWipe(QByteArray& bytes);
