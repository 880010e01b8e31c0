/*
 * Hands marked documents to a banking program as SEPA debits or transfers, one script call per
 * document. checkBankXDocuments lets the user drop documents beforehand; handOverBankX then needs
 * a run whose file names come from newBankXRun and whose firm data come from fillBankXFirm. For
 * each document bankXPayment gathers and checks the data, and macGiroLine or bankXElements puts
 * them into the form the chosen program's script takes. The kind of the document decides between
 * debit and transfer, and a document is flagged as handed over only after the script has confirmed
 * it.
 */
#include "documents/sepa/BankHandover.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"
#include "core/units/AmountText.h"
#include "core/units/DayNumbers.h"
#include "documents/booking/FaktBooking.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/sepa/SepaChecks.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktLookups.h"
#include "documents/store/FaktRecord.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"

#include <QCoreApplication>
#include <QDate>
#include <QFileInfo>
#include <limits>

namespace {
const QString cancelText = QStringLiteral("Abbrechen");
const QString skipText = QStringLiteral("Überspringen");
// Used only for the early question in checkBankXDocuments. An IBAN of 22 characters with a wrong
// digit passes there and is refused later by ibanValid in bankXPayment.
constexpr int minIbanLength = 20;
// Smaller day numbers count as no date, which covers the 0 of a date never set.
constexpr int64_t firstValidDay = 30000;

// A day kept as a date or as a day number; 0 when there is none.
int64_t dayOfKey(const Dict& d, Key k)
{
    const Value* v = d.find(k);
    if (!v) return 0;
    if (v->isDate()) return dateToDayNumber(v->toDate());
    return dicLong(d, k);
}

std::optional<Dict> customerOf(const FaktRecord& r) { return pers4Link(persons(), Link(uint32_t(r.fPersLink))); }

// Empty without a customer, so it can be called before the customer is tested.
QString displayName(const std::optional<Dict>& person) { return person ? persAdrName1Disp(*person, 0) : QString(); }

// The day of the document's kind for purchase orders and credit notes, else its invoice day.
int64_t documentDay(const FaktRecord& r)
{
    // A reminder is therefore judged by the day of its invoice, not by its own.
    return bankXIsTransfer(r.fStatus) ? r.dateOld[r.fStatus] : r.dateOld[FaktKind::rechnung];
}

QString holderOf(const Dict& person)
{
    // An entry of blanks only counts as empty, and the display name takes its place.
    const QString inhaber = dicString(person, KEY("Inhaber")).trimmed();
    return inhaber.isEmpty() ? persAdrName1Disp(person, 0) : inhaber;
}

// Tabs and line breaks would shift the later fields of the MacGiro line.
QString oneField(QString s)
{
    for (QChar& c : s)
        if (c == u'\t' || c == u'\r' || c == u'\n') c = u' ';
    return s;
}

// Lays out the purpose text with the form engine, which replaces its placeholders. The engine gets
// the document through the shared recordContext, so that is cleared, filled and cleared again;
// without the last step a later layout could still see this customer.
QString purposeOf(Documents& docs, int index, const Dict& person, const BankXSettings& s)
{
    const FaktRecord* r = docs.record(index);
    const QString& text = r->fStatus == FaktKind::bestellung   ? s.zweckEinkauf
                          : r->fStatus == FaktKind::gutschrift ? s.zweckGut
                                                               : s.zweck;
    const Dict d = docs.dict(index);
    clearRecordContext();
    recordContext.pers = person;
    recordContext.rechAdrLink = dicLong(d, KEY("FaktRechAdrLink"));
    recordContext.liefAdrLink = dicLong(d, KEY("FaktLieferIdx"));
    recordContext.f_pos = index;
    const RichText form(text);
    QString line;
    const QString laidOut = layoutLine(form, 0, int(form.length()), line, -1);
    clearRecordContext();
    // Turns line breaks and runs of blanks into single blanks, so the purpose is one line.
    return laidOut.simplified();
}

// A file of the run that is not there yet.
QString freshFile(const QString& folder, const QString& stem)
{
    // Tries the plain name first, then " (2)", " (3)" and so on, so a second run within the same
    // minute gets files of its own. The folder must already end with a slash.
    QString path = folder + stem + QStringLiteral(".xml");
    for (int n = 2; QFileInfo::exists(path); ++n) path = folder + stem + QStringLiteral(" (%1).xml").arg(n);
    return path;
}
} // namespace

// Reads the same seven keys that storeBankXSettings writes; a new setting has to be added to both.
BankXSettings bankXSettings()
{
    BankXSettings s;
    s.macGiro = prefLong(KEY("BankXMacGiro"), 0);
    s.subTyp = prefLong(KEY("BankXSubTyp"), 38);
    s.konto = prefString(KEY("BankXKonto"));
    s.glaeubigerId = prefString(KEY("GlaeubigerId"));
    // The company start stores these; a company without them gets them here.
    s.zweck = prefString(KEY("BankXZweck"), QStringLiteral("Rechnung Nr. <FRECHNR> vom <FRECHDATUM>"));
    s.zweckGut = prefString(KEY("BankXZweckGut"), QStringLiteral("Gutschrift Nr. <FNR> vom <FDATUM>"));
    s.zweckEinkauf = prefString(KEY("BankXZweckEinkauf"), QStringLiteral("Bestellung Nr. <FNR> Kunden-Nr. <KEIGNR>"));
    return s;
}

void storeBankXSettings(const BankXSettings& s)
{
    prefSetLong(KEY("BankXMacGiro"), s.macGiro);
    prefSetLong(KEY("BankXSubTyp"), s.subTyp);
    prefSetObject(KEY("BankXKonto"), Value(s.konto));
    prefSetObject(KEY("GlaeubigerId"), Value(s.glaeubigerId));
    prefSetObject(KEY("BankXZweck"), Value(s.zweck));
    prefSetObject(KEY("BankXZweckGut"), Value(s.zweckGut));
    prefSetObject(KEY("BankXZweckEinkauf"), Value(s.zweckEinkauf));
}

// A number not listed falls through to CORE, among them the default 38.
QString bankXLocalInstrument(int64_t subTyp)
{
    if (subTyp == 42 || subTyp == 43) return QStringLiteral("COR1");
    if (subTyp == 36 || subTyp == 37 || subTyp == 40 || subTyp == 41) return QStringLiteral("B2B");
    return QStringLiteral("CORE");
}

// The odd numbers from 35 to 43 give yes, all others no. Together with bankXLocalInstrument, 37
// stands for B2B with yes and 36 for B2B with no.
QString bankXYesFlag(int64_t subTyp)
{
    const bool yes = subTyp == 35 || subTyp == 37 || subTyp == 39 || subTyp == 41 || subTyp == 43;
    return yes ? QStringLiteral("yes") : QStringLiteral("no");
}

// Every other kind counts as a debit. The answer also decides which day counts, whether a mandate
// is needed and which file is named, so a further kind that pays money out has to be added here.
bool bankXIsTransfer(int kind) { return kind == FaktKind::bestellung || kind == FaktKind::gutschrift; }

// Without an invoice number the document number stands in: 0 and 57 give 57 before the slash. The
// year after it is that of the kind's day.
QString bankXReference(const FaktRecord& r)
{
    const int64_t nr = r.fRech_nr() != 0 ? r.fRech_nr() : r.fFakt_nr;
    return fmt(QStringLiteral("%ld/%ld"), nr, int64_t(yearOfDayNumber(r.kindDate())));
}

QString bankXDateText(int64_t day)
{
    const QDate d = qdateOfDayNumber(day);
    return QString::asprintf("%02d.%02d.%d", d.day(), d.month(), d.year());
}

// A text that begins with a number other than 0 is taken for a national bank code and gives an
// empty BIC: 10020030 becomes empty. Anything else comes back trimmed and is left for bicValid to
// judge.
QString bankXBic(const QString& blz)
{
    const QString t = blz.trimmed();
    qsizetype n = 0;
    while (n < t.size() && t[n].isDigit()) ++n;
    return n > 0 && t.left(n).toLongLong() != 0 ? QString() : t;
}

// False means the whole run was cancelled; marks taken off before that stay off. The loop runs
// over marked itself, so unmark must not alter that vector, and after true the caller has to go by
// the marks that are left.
bool checkBankXDocuments(Documents& docs, const std::vector<int>& marked, const std::function<void(int)>& unmark)
{
    // Skipping a document goes on with the next one: it asks nothing more of the skipped one.
    for (int index : marked) {
        const FaktRecord* r = docs.record(index);
        if (!r) continue;
        // False cancels the run; true means the document was unmarked, so the callers go on with
        // the next one.
        auto ask = [&](const QString& text) {
            if (askBox(text, cancelText, QString(), skipText, BoxAnswer::First) == BoxAnswer::First) return false;
            unmark(index);
            return true;
        };
        const std::optional<Dict> customer = customerOf(*r);
        const QString name = displayName(customer), nr = customer ? dicString(*customer, KEY("Nr")) : QString();
        if (!customer) {
            if (!ask(fmt(QStringLiteral("||Kunde zu Faktur Nr. %ld fehlt"), int64_t(r->fFakt_nr)))) return false;
            continue;
        }
        if (documentDay(*r) < firstValidDay) {
            if (!ask(fmt(QStringLiteral("%@ an||%@||Kunden-Nr. %@ hat noch kein Datum"), docs.kindName(r->fStatus), name, nr)))
                return false;
            continue;
        }
        // Measured without the blanks of the usual groups of four, which would make a short IBAN
        // look long enough.
        if (compactIban(dicString(*customer, KEY("Konto"))).size() < minIbanLength) {
            if (!ask(fmt(QStringLiteral("IBAN ist zu kurz bei||%@||Kunden-Nr. %@ "), name, nr))) return false;
            continue;
        }
        if (r->has(FaktBit::bankx)) {
            const BoxAnswer a = askBox(fmt(QStringLiteral("Datensatz Nr. %ld||%@||wurde bereits an Bank X Pro/MacGiro übertragen"),
                                           int64_t(r->fFakt_nr), name),
                                       cancelText, QStringLiteral("Nochmal"), skipText, BoxAnswer::First);
            if (a == BoxAnswer::First) return false;
            // The middle button leaves the mark in place, so the document is handed over once
            // more.
            if (a == BoxAnswer::Last) unmark(index);
        }
    }
    return true;
}

// Indexes without a record are in neither count, so the sum can be smaller than the number marked.
BankXCount countBankX(Documents& docs, const std::vector<int>& marked)
{
    BankXCount c;
    for (int index : marked)
        if (const FaktRecord* r = docs.record(index)) ++(bankXIsTransfer(r->fStatus) ? c.transfers : c.debits);
    return c;
}

// A ValutaDate on the document wins. Otherwise the payment term is added to today for a transfer
// and to the invoice day for a debit: day 45000 with a Zahlfrist of 14 gives 45014. Without a
// payment type nothing is added.
int64_t bankXDueDay(Documents& docs, int index)
{
    const FaktRecord* r = docs.record(index);
    if (!r) return 0;
    if (const int64_t valuta = dayOfKey(docs.dict(index), KEY("ValutaDate")); valuta != 0) return valuta;
    const int64_t base = bankXIsTransfer(r->fStatus) ? todayDayNumber() : r->dateOld[FaktKind::rechnung];
    const std::optional<Dict> z = zahlart4Link(persons(), Link(uint32_t(r->fZahlartLink)));
    return base + (z ? dicLong(*z, KEY("Zahlfrist")) : 0);
}

// Gives 0 for an empty list and as soon as two days differ. Passed on as executionDay, 0 lets each
// document keep its own due day.
int64_t commonBankXDueDay(Documents& docs, const std::vector<int>& marked)
{
    int64_t common = 0;
    for (int index : marked) {
        const int64_t day = bankXDueDay(docs, index);
        if (common != 0 && day != common) return 0;
        common = day;
    }
    return common;
}

// The tests that need no answer come first, so nobody is asked about the cash discount of a
// document that its IBAN, BIC or mandate already rules out. problem must not be null; it is
// written only when no payment is returned.
std::optional<BankXPayment> bankXPayment(Documents& docs, int index, const BankXSettings& s, int64_t executionDay,
                                         QString* problem)
{
    auto refuse = [problem](const QString& why) {
        *problem = why;
        return std::optional<BankXPayment>();
    };
    const FaktRecord* r = docs.record(index);
    if (!r) return refuse(QStringLiteral("Der Beleg fehlt."));
    const std::optional<Dict> customer = customerOf(*r);
    if (!customer) return refuse(fmt(QStringLiteral("Kunde zu Faktur Nr. %ld fehlt"), int64_t(r->fFakt_nr)));
    BankXPayment p;
    p.transfer = bankXIsTransfer(r->fStatus);
    p.customerName = displayName(customer);
    p.holder = holderOf(*customer);
    p.iban = compactIban(dicString(*customer, KEY("Konto")));
    p.bic = bankXBic(dicString(*customer, KEY("BLZ")));
    p.mandateId = dicString(*customer, KEY("MandatId")).trimmed();
    p.mandateDay = dayOfKey(*customer, KEY("MandatDatum"));
    p.reference = bankXReference(*r);
    p.executionDay = executionDay != 0 ? executionDay : bankXDueDay(docs, index);

    if (!ibanValid(p.iban))
        return refuse(fmt(QStringLiteral("IBAN %@ von %@ ist falsch"), dicString(*customer, KEY("Konto")), p.customerName));
    // An empty BIC is allowed, since bankXBic gives one for a national bank code; only a BIC that
    // is present has to be valid.
    if (!p.bic.isEmpty() && !bicValid(p.bic))
        return refuse(fmt(QStringLiteral("BIC %@ von %@ ist falsch"), p.bic, p.customerName));
    // A transfer needs no mandate; a debit needs both the reference and the day of signature.
    if (!p.transfer && (p.mandateId.isEmpty() || p.mandateDay == 0))
        return refuse(fmt(QStringLiteral("Das Lastschrift-Mandat von %@ (Mandatsreferenz und Datum der Unterschrift) fehlt"),
                          p.customerName));

    // The amount asks about the cash discount; down payments are not collected twice.
    int64_t cents = askSkonto(docs, index, p.customerName, true);
    // With 10000 cents due and 4000 paid down, 6000 are collected. A document already paid in full
    // comes to 0 and is refused by the next test.
    if (!p.transfer) cents -= sumAnzahlungen(docs.dict(index));
    if (cents <= 0)
        return refuse(fmt(QStringLiteral("Der Betrag %@ für %@ ist nicht positiv"), amountText(cents, QString(), true),
                          p.customerName));
    // The banking program takes the amount as a 32-bit number of cents.
    if (cents > std::numeric_limits<int32_t>::max())
        return refuse(fmt(QStringLiteral("Der Betrag %@ für %@ ist zu groß"), amountText(cents, QString(), true),
                          p.customerName));
    p.cents = cents;
    p.purpose = purposeOf(docs, index, *customer, s);
    return p;
}

// The script tells these fifteen arguments apart by position, so an empty one must stay in the
// list. The amount goes out as plain cents: 12.50 is passed as 1250, unlike the formatted text in
// macGiroLine.
QStringList bankXElements(const BankXPayment& p, const BankXSettings& s)
{
    return {p.holder,
            s.konto,
            p.iban,
            p.bic,
            p.transfer ? QStringLiteral("sepatransfer") : QStringLiteral("sepadebit"),
            p.purpose,
            QString(),
            QCoreApplication::applicationName().isEmpty() ? QStringLiteral("Tavolin2") : QCoreApplication::applicationName(),
            bankXLocalInstrument(s.subTyp),
            bankXYesFlag(s.subTyp),
            QString::number(p.cents),
            s.glaeubigerId,
            p.mandateId,
            p.mandateDay != 0 ? bankXDateText(p.mandateDay) : QString(),
            bankXDateText(p.executionDay)};
}

// Gives one line of 44 fields joined by tabs. Fields not set here stay empty but keep their tab,
// so an index must not shift; texts that come from settings or the customer go through oneField
// for the same reason.
QString macGiroLine(const BankXPayment& p, const BankXSettings& s)
{
    QStringList f(44);
    const QChar diamond(0x25CA);
    f[0] = p.transfer ? QStringLiteral("EU/SEPA-Überweisung") : QStringLiteral("SEPA-Lastschrift");
    f[1] = QStringLiteral("HBCI");
    f[2] = QString::number(s.subTyp);
    f[3] = oneField(s.konto);
    f[8] = oneField(p.bic);
    f[9] = oneField(p.iban);
    f[10] = oneField(p.holder);
    f[11] = oneField(p.purpose);
    f[12] = amountText(p.cents, QStringLiteral("EUR"), true);
    f[14] = bankXDateText(todayDayNumber());
    f[15] = bankXDateText(p.executionDay);
    f[20] = QStringLiteral("FALSCH");
    // Packs several values into one field, parted by the diamond: two for a transfer, five for a
    // debit. A mandate day of 0 leaves its part empty, so the parts after it keep their places.
    f[25] = p.transfer ? QStringLiteral("SEPA") + diamond + oneField(p.reference)
                       : QStringList{QStringLiteral("SEPA"), oneField(p.reference), oneField(p.mandateId),
                                     p.mandateDay != 0 ? bankXDateText(p.mandateDay) : QString(), QStringLiteral("4")}
                             .join(diamond);
    // Repeats the day of field 15; both have to be changed together.
    f[43] = bankXDateText(p.executionDay);
    return f.join(QLatin1Char('\t'));
}

// Call it once per run: the names are settled here, so all debits of the run name one file and all
// transfers the other. Nothing is created yet.
BankXRun newBankXRun(const QString& folder, const QDateTime& began)
{
    QString dir = folder;
    // An empty folder gets no slash, because the names would then point to the root directory.
    if (!dir.isEmpty() && !dir.endsWith(QLatin1Char('/'))) dir += QLatin1Char('/');
    const QString stamp = began.toString(QStringLiteral("yyyy-MM-dd HHmm"));
    BankXRun run;
    run.debitFile = freshFile(dir, QStringLiteral("SEPA-Lastschriften ") + stamp);
    run.transferFile = freshFile(dir, QStringLiteral("SEPA-Überweisungen ") + stamp);
    return run;
}

// The first name that is not empty wins: OwnerFirma, then XRechName, then first and last name.
// Trimming matters in the last case, where two empty names leave a single blank; the result is
// then empty and handOverBankX refuses the run. The accounts are compared in compact form, so
// different spacing does not matter.
void fillBankXFirm(BankXRun& run, const BankXSettings& s)
{
    run.firmName = prefString(KEY("OwnerFirma")).trimmed();
    if (run.firmName.isEmpty()) run.firmName = prefString(KEY("XRechName")).trimmed();
    if (run.firmName.isEmpty())
        run.firmName = (prefString(KEY("OwnerVorname")) + QLatin1Char(' ') + prefString(KEY("OwnerNachname"))).trimmed();
    // The e-invoice's account gives its BIC when it is the same account.
    if (compactIban(prefString(KEY("XRechKtoIBAN"))) == compactIban(s.konto))
        run.ownBic = prefString(KEY("XRechKtoBIC")).trimmed();
}

// Goes along with the arguments of either script. The file follows the type of the payment, which
// keeps debits and transfers apart.
QProcessEnvironment bankXEnvironment(const BankXRun& run, const BankXSettings& s, const BankXPayment& p)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("TAVOLIN2_SEPA_FILE"), p.transfer ? run.transferFile : run.debitFile);
    env.insert(QStringLiteral("TAVOLIN2_SEPA_NAME"), run.firmName);
    env.insert(QStringLiteral("TAVOLIN2_SEPA_BIC"), run.ownBic);
    env.insert(QStringLiteral("TAVOLIN2_SEPA_CREDITOR"), s.glaeubigerId);
    env.insert(QStringLiteral("TAVOLIN2_SEPA_REFERENCE"), p.reference);
    return env;
}

// Returns how many documents the script confirmed; one that fails is reported and the rest go on.
// What concerns the whole run is tested before the loop, what concerns one document inside it. A
// script passed in takes the place of the real script call.
int handOverBankX(Documents& docs, const std::vector<int>& marked, const BankXSettings& s, int64_t executionDay,
                  const BankXRun& run, const BankXScript& script)
{
    const bool macGiro = s.macGiro == 1;
    const QString program = macGiro ? QStringLiteral("MacGiro") : QStringLiteral("Bank X Pro");
    if (!ibanValid(s.konto)) {
        errBox(fmt(QStringLiteral("Das eigene Konto „%@“ ist keine gültige IBAN.||Es wurde nichts an %@ übergeben."), s.konto,
                   program));
        return 0;
    }
    // Every payment of the run names the firm: one message before any hand-over, not one per document.
    if (run.firmName.isEmpty()) {
        errBox(fmt(QStringLiteral("|Der Name der eigenen Firma fehlt.||Bitte in den Einstellungen (Reiter „Firma“) "
                                  "eintragen. Es wurde nichts an %@ übergeben."),
                   program));
        return 0;
    }
    // A wrong creditor ID holds back only the debits, which the loop passes over; transfers still
    // go out. The message comes once, and only when a debit is marked.
    const bool creditorOk = creditorIdValid(s.glaeubigerId);
    if (!creditorOk && countBankX(docs, marked).debits > 0)
        errBox(fmt(QStringLiteral("Die Gläubiger-ID „%@“ ist falsch.||Es werden keine Lastschriften übergeben."),
                   s.glaeubigerId));
    const BankXScript run1 = script ? script
                                    : BankXScript([](const QString& name, const QString& handler, const QStringList& args,
                                                     const QProcessEnvironment& env) {
                                          return runScriptHandlerWith(QString(), name, handler, args, env);
                                      });
    // The documents are named by Link: a question on the way may re-sort the table.
    std::vector<Link> links;
    for (int index : marked)
        if (const FaktRecord* r = docs.record(index)) links.push_back(Link(uint32_t(r->f_link)));

    int handed = 0;
    for (Link link : links) {
        // Looked up afresh for each document; a negative index means it is gone, and it is left
        // out.
        const int index = findFakturByLink(docs, link);
        if (index < 0) continue;
        if (!bankXIsTransfer(docs.record(index)->fStatus) && !creditorOk) continue;
        QString problem;
        const std::optional<BankXPayment> p = bankXPayment(docs, index, s, executionDay, &problem);
        if (!p) {
            errBox(fmt(QStringLiteral("%@||Der Beleg Nr. %ld wird nicht übergeben."), problem,
                       int64_t(docs.record(index)->fFakt_nr)));
            continue;
        }
        const ScriptRun answer = macGiro ? run1(QStringLiteral("MacGiro"), QStringLiteral("macgiro"), {macGiroLine(*p, s)},
                                                bankXEnvironment(run, s, *p))
                                         : run1(QStringLiteral("BankX"), QStringLiteral("bankx"), bankXElements(*p, s),
                                                bankXEnvironment(run, s, *p));
        // The position may have changed since the call began, and the flag below must reach this
        // very document.
        const int now = findFakturByLink(docs, link);
        // Success needs both: result 0 and exactly the text "0" as output. In any other case the
        // document stays without the flag and is not counted.
        if (answer.result != 0 || answer.output != QLatin1String("0") || now < 0) {
            const QString why = answer.message.isEmpty() ? QString() : QStringLiteral("||") + answer.message;
            errBox(macGiro ? fmt(QStringLiteral("Daten für|%@|konnten nicht korrekt an MacGiro übergeben werden%@"),
                                 p->customerName, why)
                           : fmt(QStringLiteral("Daten für|%@|konnten nicht korrekt an Bank X Pro übergeben werden.\n"
                                                "Ist vielleicht ein modaler Dialog offen?%@"),
                                 p->customerName, why));
            continue;
        }
        // This flag makes checkBankXDocuments ask before the same document is handed over a second
        // time.
        docs.record(now)->set(FaktBit::bankx, true);
        markFakturChanged(docs, now);
        ++handed;
    }
    return handed;
}
