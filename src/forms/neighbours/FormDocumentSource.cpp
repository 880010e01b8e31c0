/*
 * Hands out the installed document source, or else one that has no documents and no layouts.
 */
#include "forms/neighbours/FormDocumentSource.h"

namespace {
class Inert : public FormDocumentSource {
public:
    Array formularFormatArray() override { return Array(); }
    std::optional<Dict> documentDictionary(int64_t) override { return std::nullopt; }
    int documentKind(int64_t) override { return -1; }
};
// Not owned: it must live as long as it is installed.
FormDocumentSource* installed = nullptr;
} // namespace

FormDocumentSource& formDocumentSource()
{
    static Inert inert;
    return installed ? *installed : inert;
}

void setFormDocumentSource(FormDocumentSource* s) { installed = s; }
