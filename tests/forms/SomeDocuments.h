#pragma once
#include "core/access/RecordAccess.h"
#include "core/neighbours/DocumentServices.h"

#include <vector>

// Documents by their dictionary, for what the form layouts ask of them; a
// document without "Nr" is a draft.
class SomeDocuments : public InertDocumentServices {
public:
    int64_t documentCount() override { return int64_t(docs.size()); }
    Dict documentDictionary(int64_t i) override { return docs.at(size_t(i)); }
    bool isFaktEntwurf(int64_t i) override { return dicLong(docs.at(size_t(i)), KEY("Nr")) == 0; }
    int64_t documentNumber(int64_t i) override { return dicLong(docs.at(size_t(i)), KEY("Nr")); }
    int64_t documentYear(int64_t) override { return 2026; }
    std::vector<Dict> docs;
};
