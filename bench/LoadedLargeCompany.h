#pragma once
#include "core/crypto/InstallationKeys.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"
#include "documents/module/RealDocumentServices.h"

#include <QString>
#include <QTemporaryDir>
#include <memory>

class ArticleModule;
struct DataFileDescriptor;
class Documents;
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

// The loaded company with the documents' form source and services in place, as
// the program has them, for the benchmarks of a document's window and output.
struct LoadedCompanyForDocuments : LoadedLargeCompany {
    LoadedCompanyForDocuments();
    Documents& docs();
    // The company's first form layout (the installation's).
    Dict layout();
    // A new invoice of `lines` lines of the company's articles in that layout,
    // for a customer from the middle of the person list; its Link.
    Link addInvoice(int lines);

    FakturFormSource source;
    RealDocumentServices services;
};

// The plain bytes of a data file's packed dictionary in folder, read as the
// program reads them (the lists it reads are cleared after); empty when the
// file cannot be read.
QByteArray plainDictionaryOf(const QString& folder, const DataFileDescriptor& file);

} // namespace bench
