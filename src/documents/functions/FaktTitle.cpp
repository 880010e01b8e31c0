/*
 * Builds the title of a document and, from that title, the path of its PDF file. The title joins
 * the kind's name, the numbers and the addressee, who is looked up through the person's link and
 * the address chosen for the invoice. An empty title is the sign for a missing document, and
 * faktPdfPath passes it on as an empty path.
 */
#include "documents/functions/FaktTitle.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/text/Format.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"

#include <QDir>

namespace {
QString addressee(const Dict& document, const FaktRecord& rec)
{
    const std::optional<Dict> person = pers4Link(persons(), Link(uint32_t(rec.fPersLink)));
    if (!person) return QStringLiteral("? ?");
    const int64_t idx = adrIdx4Link(*person, dicLong(document, KEY("FaktRechAdrLink")), 0);
    return splitNameForDisplay(persAdrName1(*person, idx));
}
} // namespace

QString faktTitle(Documents& docs, int index, int kind)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return QString();
    const QString name = docs.kindName(kind);
    const QString to = addressee(docs.dict(index), *r);
    // The kind asked for decides here, not the record's own status, so one document can be titled
    // as several kinds. Kind 8 is left out and is titled by its F-Nr. even when an invoice number
    // is set.
    const bool invoiceKind = (kind >= FaktKind::rechnung && kind <= FaktKind::letzteMahnung) || kind == FaktKind::gutschrift;
    if (invoiceKind && r->fRech_nr() != 0) {
        if (r->fRech_nr() != r->fFakt_nr)
            return fmt(QStringLiteral("%@ Nr.%ld  F-Nr.%ld an %@"), name, int64_t(r->fRech_nr()), int64_t(r->fFakt_nr), to);
        return fmt(QStringLiteral("%@ Nr.%ld an %@"), name, int64_t(r->fRech_nr()), to);
    }
    // A document number of 0 marks a draft.
    const QString nr = r->fFakt_nr != 0 ? fmt(QStringLiteral("F-Nr.%ld"), int64_t(r->fFakt_nr)) : QStringLiteral("(Entwurf)");
    return fmt(QStringLiteral("%@ %@ an %@"), name, nr, to);
}

QString faktPdfPath(Documents& docs, int index, int kind)
{
    const QString folder = prefString(KEY("PdfPath"));
    const QString title = faktTitle(docs, index, kind);
    if (folder.isEmpty() || title.isEmpty()) return QString();
    QString file = title;
    // A slash in a name or number would otherwise be read as a folder separator in the path.
    file.replace(QLatin1Char('/'), QLatin1Char('-'));
    return QDir(folder).filePath(file + QStringLiteral(".pdf"));
}
