#pragma once
#include "core/crypto/Crypt.h"

#include <QByteArray>

// CBC decryption spread over several threads: each block needs only its own
// cipher text and the one before, so the text is cut into chunks that decrypt
// independently. The result equals cryptData(decrypt); no messages, no protocol.
// maxThreads 0 uses the machine's cores.
CryptResult decryptParallel(const QByteArray& cipher, const QByteArray& key, const QByteArray& iv, int type,
                            int maxThreads = 0);
