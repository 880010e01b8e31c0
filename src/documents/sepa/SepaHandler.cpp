/*
 * Adds one payment to a SEPA hand-over file. runSepaHandler picks bankxCall or macgiroCall by the
 * first argument; both turn their argument list into a Call in which an unreadable amount is -1
 * and an unreadable date is invalid, and problemOf then reports the first fault as a German
 * message. Once the checks pass, the existing file is read back or a new SepaMessage started, the
 * payment joins its group, and the message is written whole through QSaveFile. A refusal at any
 * step leaves the earlier file in place.
 */
#include "documents/sepa/SepaHandler.h"

#include "documents/sepa/SepaChecks.h"
#include "documents/sepa/SepaFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// The common form both argument lists are brought into, not yet checked. Its texts stay close to
// how they arrived, which lets problemOf quote them; those bound for the payment are converted to
// the SEPA character set later, in runSepaHandler.
struct Call {
    bool debit = true;
    QString holder, ownIban, iban, bic, purpose, localInstrument, sequenceType, creditorId, mandateId;
    int64_t cents = 0;
    QDate mandateDate, executionDate;
};

SepaHandlerAnswer refuse(const QString& why) { return SepaHandlerAnswer{1, QString(), why}; }

QDate germanDate(const QString& text) { return QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy")); }

// Cents from digits only; -1 for anything else or more than a billion.
int64_t centsOfDigits(const QString& text)
{
    // At most twelve digits keep v below 10^12, far inside int64_t, so the loop needs no overflow
    // check. A sign, a point or a blank between digits gives -1.
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 12) return -1;
    int64_t v = 0;
    for (QChar c : t) {
        if (c < u'0' || c > u'9') return -1;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

// "EUR 1.234,56" (grouping optional, the symbol before or after) in cents; -1 for anything else.
int64_t centsOfGermanAmount(QString text)
{
    text = text.trimmed();
    if (text.endsWith(QLatin1String("EUR"))) text.chop(3);
    if (text.startsWith(QLatin1String("EUR"))) text.remove(0, 3);
    text = text.trimmed();
    // "EUR 1.234,56" is "1.234,56" by now: the comma is at 5 and 8 - 5 = 3, so exactly two
    // decimals follow. The groups "1" and "234" are joined with "56" to "123456", which is 123456
    // cents. "12,3" and ",50" fail the next test.
    const qsizetype comma = text.indexOf(QLatin1Char(','));
    if (comma < 1 || text.size() - comma != 3) return -1;
    QString digits = text.left(comma);
    const QStringList groups = digits.split(QLatin1Char('.'));
    for (int i = 1; i < groups.size(); ++i)
        if (groups[i].size() != 3) return -1;
    digits = groups.join(QString()) + text.mid(comma + 1);
    return centsOfDigits(digits);
}

QString argumentsMessage() { return QStringLiteral("Die Zahlung ist unvollständig übergeben worden."); }

std::optional<Call> bankxCall(const QStringList& a, const QProcessEnvironment&, QString* why)
{
    // The fixed count is what makes the indexes up to a[14] valid. The elements a[6] and a[7] are
    // not used.
    if (a.size() != 15) {
        *why = argumentsMessage();
        return std::nullopt;
    }
    Call c;
    c.holder = a[0];
    c.ownIban = a[1];
    c.iban = a[2];
    c.bic = a[3].trimmed();
    if (a[4] == QLatin1String("sepadebit"))
        c.debit = true;
    else if (a[4] == QLatin1String("sepatransfer"))
        c.debit = false;
    else {
        *why = QStringLiteral("Unbekannte Zahlungsart „%1“.").arg(a[4].left(40));
        return std::nullopt;
    }
    c.purpose = a[5];
    c.localInstrument = a[8];
    // A one-off debit for the sub-types that say yes; the others recur on their mandate.
    c.sequenceType = a[9] == QLatin1String("yes") ? QStringLiteral("OOFF") : QStringLiteral("RCUR");
    // This amount is in cents already: "1250" means 12,50 euros. Unreadable text becomes -1 here
    // and is refused in problemOf, as are the dates germanDate cannot read.
    c.cents = centsOfDigits(a[10]);
    c.creditorId = a[11];
    c.mandateId = a[12];
    c.mandateDate = germanDate(a[13]);
    c.executionDate = germanDate(a[14]);
    return c;
}

std::optional<Call> macgiroCall(const QStringList& a, const QProcessEnvironment& env, QString* why)
{
    // Anything but a single argument gives an empty list, so a wrong argument count and a wrong
    // field count end in the same refusal. Past this check the indexes up to f[43] are valid.
    const QStringList f = a.size() == 1 ? a[0].split(QLatin1Char('\t')) : QStringList();
    if (f.size() != 44) {
        *why = argumentsMessage();
        return std::nullopt;
    }
    Call c;
    if (f[0] == QStringLiteral("SEPA-Lastschrift"))
        c.debit = true;
    else if (f[0] == QStringLiteral("EU/SEPA-Überweisung"))
        c.debit = false;
    else {
        *why = QStringLiteral("Unbekannte Zahlungsart „%1“.").arg(f[0].left(40));
        return std::nullopt;
    }
    // Text that is no number gives 0 and so falls to CORE and RCUR. Traced through the two choices
    // below, 43 gives COR1 with OOFF, 36 gives B2B with RCUR, and 39 gives CORE with OOFF. For
    // transfers the values are worked out too but do not enter the group key.
    const int subType = f[2].toInt();
    c.localInstrument = subType == 42 || subType == 43 ? QStringLiteral("COR1")
                        : subType == 36 || subType == 37 || subType == 40 || subType == 41 ? QStringLiteral("B2B")
                                                                                          : QStringLiteral("CORE");
    const bool yes = subType == 35 || subType == 37 || subType == 39 || subType == 41 || subType == 43;
    c.sequenceType = yes ? QStringLiteral("OOFF") : QStringLiteral("RCUR");
    c.ownIban = f[3];
    c.bic = f[8].trimmed();
    c.iban = f[9];
    c.holder = f[10];
    c.purpose = f[11];
    c.cents = centsOfGermanAmount(f[12]);
    c.executionDate = germanDate(f[15]);
    c.creditorId = env.value(QStringLiteral("TAVOLIN2_SEPA_CREDITOR"));
    // The mandate travels in one field, its five parts separated by U+25CA: in
    // "SEPA◊x◊M-17◊date◊y" part 2 is the mandate id and part 3 the date of signature. A transfer
    // may hold anything here, as the parts are checked for debits alone.
    const QStringList sepa = f[25].split(QChar(0x25CA));
    if (c.debit) {
        if (sepa.size() != 5 || sepa[0] != QLatin1String("SEPA")) {
            *why = QStringLiteral("Die Mandatsangaben fehlen.");
            return std::nullopt;
        }
        c.mandateId = sepa[2];
        c.mandateDate = germanDate(sepa[3]);
    }
    return c;
}

// What is wrong with the call, empty when nothing.
QString problemOf(const Call& c, const QString& name)
{
    // The order of the tests decides which message the user sees, since the first fault ends the
    // check. The debit fields come last and are skipped for transfers.
    if (name.isEmpty()) return QStringLiteral("Der Name der eigenen Firma fehlt (TAVOLIN2_SEPA_NAME).");
    if (!ibanValid(c.ownIban)) return QStringLiteral("Das eigene Konto „%1“ ist keine gültige IBAN.").arg(c.ownIban.left(40));
    if (!ibanValid(c.iban)) return QStringLiteral("Die IBAN „%1“ ist falsch.").arg(c.iban.left(40));
    if (!c.bic.isEmpty() && !bicValid(c.bic)) return QStringLiteral("Die BIC „%1“ ist falsch.").arg(c.bic.left(20));
    if (sepaText(c.holder, sepaNameLength).isEmpty()) return QStringLiteral("Der Kontoinhaber fehlt.");
    if (c.cents <= 0) return QStringLiteral("Der Betrag ist kein positiver Betrag in Cent.");
    if (!c.executionDate.isValid()) return QStringLiteral("Das Ausführungsdatum ist kein Datum.");
    if (c.debit) {
        if (c.localInstrument != QLatin1String("CORE") && c.localInstrument != QLatin1String("B2B") &&
            c.localInstrument != QLatin1String("COR1"))
            return QStringLiteral("Unbekannte Lastschriftart „%1“.").arg(c.localInstrument.left(10));
        if (!creditorIdValid(c.creditorId))
            return QStringLiteral("Die Gläubiger-ID „%1“ ist falsch.").arg(c.creditorId.left(40));
        // The length is measured on the raw id because sepaText cuts at 35 characters, and a
        // shortened reference would no longer name the signed mandate. The first half catches an
        // id of which nothing is left in the SEPA character set.
        if (sepaText(c.mandateId, sepaIdLength).isEmpty() || c.mandateId.size() > sepaIdLength)
            return QStringLiteral("Die Mandatsreferenz fehlt oder ist zu lang.");
        if (!c.mandateDate.isValid()) return QStringLiteral("Das Datum der Mandatsunterschrift fehlt.");
    }
    return QString();
}
} // namespace

SepaHandlerAnswer runSepaHandler(const QStringList& arguments, const QProcessEnvironment& env)
{
    if (arguments.isEmpty()) return refuse(argumentsMessage());
    const QString handler = arguments.first();
    const QStringList rest = arguments.mid(1);
    QString why;
    std::optional<Call> call;
    if (handler == QLatin1String("bankx"))
        call = bankxCall(rest, env, &why);
    else if (handler == QLatin1String("macgiro"))
        call = macgiroCall(rest, env, &why);
    else
        return refuse(QStringLiteral("Unbekannter Auftrag „%1“.").arg(handler.left(40)));
    if (!call) return refuse(why);

    const QString path = env.value(QStringLiteral("TAVOLIN2_SEPA_FILE"));
    if (path.isEmpty()) return refuse(QStringLiteral("Die SEPA-Datei ist nicht angegeben (TAVOLIN2_SEPA_FILE)."));
    const QString ownName = sepaText(env.value(QStringLiteral("TAVOLIN2_SEPA_NAME")), sepaNameLength);
    const QString ownBic = env.value(QStringLiteral("TAVOLIN2_SEPA_BIC")).trimmed();
    if (const QString problem = problemOf(*call, ownName); !problem.isEmpty()) return refuse(problem);
    if (!ownBic.isEmpty() && !bicValid(ownBic))
        return refuse(QStringLiteral("Die BIC des eigenen Kontos „%1“ ist falsch.").arg(ownBic.left(20)));

    SepaMessage message;
    QFile existing(path);
    if (existing.exists()) {
        // The limit is tested before readAll, so an oversized file is refused without being loaded
        // into memory.
        if (existing.size() > sepaFileLimit) return refuse(QStringLiteral("Die SEPA-Datei %1 ist zu groß.").arg(path));
        if (!existing.open(QIODevice::ReadOnly))
            return refuse(QStringLiteral("Die SEPA-Datei %1 kann nicht gelesen werden.").arg(path));
        QString error;
        std::optional<SepaMessage> read = readSepaXml(existing.readAll(), &error);
        if (!read) return refuse(QStringLiteral("%1 (%2)").arg(error, path));
        // directDebit belongs to the message as a whole, so debits and transfers cannot share a
        // file.
        if (read->directDebit != call->debit)
            return refuse(QStringLiteral("Die SEPA-Datei %1 enthält eine andere Zahlungsart.").arg(path));
        message = *read;
    } else {
        const QDateTime now = QDateTime::currentDateTime();
        message.directDebit = call->debit;
        message.created = QDateTime(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
        // The prefix of 9 characters and 17 digits of time make 26, within the 35 of sepaIdLength.
        // The id is made once; later calls read it back with the file and keep it.
        message.messageId = QStringLiteral("TAVOLIN2-") + now.toString(QStringLiteral("yyyyMMddHHmmsszzz"));
        message.initiator = ownName;
    }

    // These fields decide which group the payment joins in SepaMessage::add. For a transfer the
    // three debit fields stay empty.
    SepaGroup key;
    key.date = call->executionDate;
    key.ownName = ownName;
    key.ownIban = compactIban(call->ownIban);
    key.ownBic = ownBic;
    if (call->debit) {
        key.localInstrument = call->localInstrument;
        key.sequenceType = call->sequenceType;
        key.creditorId = compactIban(call->creditorId);
    }
    SepaPayment p;
    const QString reference = sepaText(env.value(QStringLiteral("TAVOLIN2_SEPA_REFERENCE")), sepaIdLength);
    p.endToEndId = reference.isEmpty() ? QStringLiteral("NOTPROVIDED") : reference;
    p.name = sepaText(call->holder, sepaNameLength);
    p.iban = compactIban(call->iban);
    p.bic = call->bic;
    p.cents = call->cents;
    p.purpose = sepaText(call->purpose, sepaPurposeLength);
    if (call->debit) {
        p.mandateId = sepaText(call->mandateId, sepaIdLength);
        p.mandateDate = call->mandateDate;
    }
    message.add(key, p);

    // QSaveFile writes to a temporary file and replaces the target in commit, so a failed open,
    // write or commit leaves the previous hand-over intact.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(sepaXml(message)) < 0 || !out.commit())
        return refuse(QStringLiteral("Die SEPA-Datei %1 kann nicht geschrieben werden: %2").arg(path, out.errorString()));
    return SepaHandlerAnswer{0, QStringLiteral("0"), QString()};
}
