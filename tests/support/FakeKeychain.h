#pragma once
#include "platform/Keychain.h"

#include <QMap>
#include <QPair>

// An in-memory keychain; with available off it behaves as a desktop without a
// secret service. calls counts every request, so a test can see it untouched.
class FakeKeychain : public Keychain {
public:
    Result readSecret(const QString& service, const QString& account, QByteArray& secret) override
    {
        ++calls;
        if (!available) return unavailable();
        auto it = secrets.constFind({service, account});
        if (it == secrets.constEnd()) return {Status::NotFound, 1, QStringLiteral("not found")};
        secret = it.value();
        return {};
    }
    Result writeSecret(const QString& service, const QString& account, const QByteArray& secret) override
    {
        ++calls;
        if (!available) return unavailable();
        secrets.insert({service, account}, secret);
        return {};
    }
    Result deleteSecret(const QString& service, const QString& account) override
    {
        ++calls;
        if (!available) return unavailable();
        if (!secrets.remove({service, account})) return {Status::NotFound, 1, QStringLiteral("not found")};
        return {};
    }

    bool available = true;
    int calls = 0;
    QMap<QPair<QString, QString>, QByteArray> secrets;

private:
    static Result unavailable() { return {Status::Unavailable, 5, QStringLiteral("no secret service")}; }
};
