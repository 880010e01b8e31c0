/*
 * Turns asynchronous keychain jobs into blocking calls. Each store method builds a job, sets its
 * key and hands it to run(), which starts it, spins a local event loop and returns a Result
 * translated by resultOf(). The accessor at the end hands out the store in force, which can be
 * replaced.
 */
#include "platform/QtKeychainStore.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <qt6keychain/keychain.h>

namespace {

Keychain::Result resultOf(QKeychain::Job& job)
{
    Keychain::Result r;
    // The library's own error number is kept beside the coarser status, so no detail is lost when
    // several errors share one status.
    r.code = int(job.error());
    switch (job.error()) {
    case QKeychain::NoError:
        return r;
    case QKeychain::EntryNotFound:
        r.status = Keychain::Status::NotFound;
        break;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
        r.status = Keychain::Status::Unavailable;
        break;
    default:
        r.status = Keychain::Status::Failed;
        break;
    }
    r.message = job.errorString();
    return r;
}

// Starts the job and waits for it. On a timeout the job is left to finish and
// delete itself; nothing of this call is touched by it any more.
Keychain::Result run(QKeychain::Job* job, int timeoutMs, const std::function<void(QKeychain::Job&)>& onDone)
{
    if (!QCoreApplication::instance()) {
        delete job;
        return {Keychain::Status::Unavailable, 0, QStringLiteral("no application object")};
    }
    job->setAutoDelete(true);
    job->setInsecureFallback(false);  // never a file in the clear
    // The result starts out as a timeout. If the timer ends the loop first, nothing overwrites it
    // and this is what the caller gets.
    Keychain::Result r{Keychain::Status::Unavailable, 0, QStringLiteral("timeout")};
    QEventLoop loop;
    // The loop is the context object, so its destruction on return drops this connection. A job
    // finishing later therefore cannot reach the captured locals.
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&](QKeychain::Job* j) {
        r = resultOf(*j);
        if (r.ok() && onDone) onDone(*j);
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec();
    return r;
}

} // namespace

Keychain::Result QtKeychainStore::readSecret(const QString& service, const QString& account, QByteArray& secret)
{
    auto* job = new QKeychain::ReadPasswordJob(service);
    job->setKey(account);
    return run(job, timeoutMs_, [&](QKeychain::Job& j) {
        // Runs only after a successful read; on an error or a timeout the caller's buffer keeps
        // its contents.
        secret = static_cast<QKeychain::ReadPasswordJob&>(j).binaryData();
    });
}

Keychain::Result QtKeychainStore::writeSecret(const QString& service, const QString& account,
                                              const QByteArray& secret)
{
    auto* job = new QKeychain::WritePasswordJob(service);
    job->setKey(account);
    job->setBinaryData(secret);
    return run(job, timeoutMs_, nullptr);
}

Keychain::Result QtKeychainStore::deleteSecret(const QString& service, const QString& account)
{
    auto* job = new QKeychain::DeletePasswordJob(service);
    job->setKey(account);
    return run(job, timeoutMs_, nullptr);
}

namespace {
QtKeychainStore desktopKeychain;
Keychain* currentKeychain = &desktopKeychain;
} // namespace

Keychain& keychain() { return *currentKeychain; }
void setKeychain(Keychain* k) { currentKeychain = k ? k : &desktopKeychain; }
