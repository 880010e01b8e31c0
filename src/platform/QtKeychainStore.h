#pragma once
#include "platform/Keychain.h"

// The desktop's secret service through QtKeychain. Its jobs run asynchronously;
// each call waits for its job in a local event loop, at most timeoutMs.
class QtKeychainStore : public Keychain {
public:
    explicit QtKeychainStore(int timeoutMs = 30000) : timeoutMs_(timeoutMs) {}
    Result readSecret(const QString& service, const QString& account, QByteArray& secret) override;
    Result writeSecret(const QString& service, const QString& account, const QByteArray& secret) override;
    Result deleteSecret(const QString& service, const QString& account) override;

private:
    int timeoutMs_;
};
