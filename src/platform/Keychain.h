#pragma once
#include <QByteArray>
#include <QString>

// Secrets kept by the desktop's secret service under a service and an account.
// Where no secret service runs, nothing is kept (never a file in the clear) and
// the result says so; the caller then asks the user when the secret is needed.
class Keychain {
public:
    enum class Status {
        Ok,
        NotFound,
        Unavailable,  // no secret service, or it did not answer in time
        Failed,
    };
    struct Result {
        Status status = Status::Ok;
        int code = 0;     // the service's own error number
        QString message;  // the service's description of the error
        bool ok() const { return status == Status::Ok; }
    };

    virtual ~Keychain() = default;
    virtual Result readSecret(const QString& service, const QString& account, QByteArray& secret) = 0;
    // Replaces any secret kept for service and account.
    virtual Result writeSecret(const QString& service, const QString& account, const QByteArray& secret) = 0;
    virtual Result deleteSecret(const QString& service, const QString& account) = 0;
};

Keychain& keychain();
void setKeychain(Keychain* k);  // nullptr restores the desktop's
