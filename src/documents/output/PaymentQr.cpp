/*
 * Puts together the text behind a payment QR code by looking up the document's customer, wording
 * the remittance and joining eleven fields in a fixed order, where an empty setting still keeps
 * its line because the fields are told apart by position.
 */
#include "documents/output/PaymentQr.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/messages/MessageBoxes.h"
#include "documents/store/Documents.h"

#include <QStringList>
#include <cstdlib>

namespace {
// Cents as the QR standard writes amounts: a point and two decimals, no blank.
QString euroAmount(int64_t cents)
{
    // The sign is written separately because the whole part can be 0: -5 cents gives whole 0 and
    // rest 5, hence EUR-0.05, and 1205 gives EUR12.05.
    const int64_t whole = std::llabs(cents) / 100, rest = std::llabs(cents) % 100;
    return QStringLiteral("EUR%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(whole)
        .arg(rest, 2, 10, QLatin1Char('0'));
}
} // namespace

std::optional<QString> sepaQRText(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    // A missing record ends in the same message as a missing customer, so r is valid below.
    const std::optional<Dict> person = r ? pers4Link(persons(), Link(uint32_t(r->fPersLink))) : std::nullopt;
    if (!person) {
        errBox(QStringLiteral("Kunde fehlt"));
        return std::nullopt;
    }
    const QString remittance = QStringLiteral("%1 %2 RN %3 Dienstleistung")
                                   .arg(persAdrTitel(*person, 0), persAdrName1Disp(*person, 0))
                                   .arg(r->fRech_nr());
    const QStringList lines{QStringLiteral("BCD"),
                            QStringLiteral("001"),
                            QStringLiteral("1"),
                            QStringLiteral("SCT"),
                            prefString(KEY("XRechKtoBIC")),
                            prefString(KEY("XRechKtoInhaber")),
                            prefString(KEY("XRechKtoIBAN")),
                            euroAmount(r->fSum_brutto),
                            QString(),
                            QString(),
                            remittance};
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
