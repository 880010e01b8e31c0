#pragma once
#include "core/crypto/InstallationKeys.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class ArticleModule;
class FakturModule;
class PersonModule;

namespace bench {

// The large company (persons, articles and documents; no bookings) written
// into a folder of its own and read as the program reads it, for the
// benchmarks that work on the loaded company. Aborts when it cannot be made.
struct LoadedLargeCompany {
    LoadedLargeCompany();
    ~LoadedLargeCompany();
    QString path(const char* file) const { return dir.path() + QLatin1Char('/') + QLatin1String(file); }

    QTemporaryDir dir;
    InstallationKeys keys;
    std::unique_ptr<PersonModule> people;
    std::unique_ptr<ArticleModule> stock;
    std::unique_ptr<FakturModule> documents;
};

} // namespace bench
