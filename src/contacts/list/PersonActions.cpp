/*
 * Carries out what a user can do with persons in the list: checking whether they may be deleted,
 * building address text and mail links, turning bank details into an IBAN, writing a salutation,
 * and adding or copying persons. New records come from newPerson and are then adjusted here.
 * Documents, articles and layout text belong to other subsystems and are reached through
 * personListServices and formServices. Functions that return an optional use the empty value for
 * "nothing to report" or "not possible".
 */
#include "contacts/list/PersonActions.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/list/PersonDisplay.h"
#include "contacts/neighbours/PersonListServices.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/neighbours/FormServices.h"
#include "core/text/Format.h"
#include "core/text/Mod97.h"

namespace {
QString withoutBlanks(QString s)
{
    s.remove(QLatin1Char(' '));
    return s;
}

bool allDigits(const QString& s)
{
    // Compares with 0 to 9 directly, because QChar::isDigit would also accept the digits of other
    // scripts.
    for (QChar c : s)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    return !s.isEmpty();
}
} // namespace

std::optional<QString> personInUseMessage(const std::vector<Dict>& marked)
{
    for (const Dict& p : marked) {
        const Link link = dicLong(p, KEY("Link"));
        // Without a Link there is nothing to look up, so the person does not block deletion.
        if (link == 0) continue;
        const QString name = QLatin1Char('"') + persAdrName1Disp(p, 0) + QLatin1Char('"');
        // The first reference found ends the check for the whole selection, with documents asked
        // before articles. The caller gets one message even when several persons are in use.
        if (auto doc = personListServices().documentOfPerson(link))
            return fmt(QStringLiteral("Person|%@|kann nicht gelöscht werden, weil sie noch im Fakur-Datensatz Nr. %d/%ld "
                                      "enthalten ist."),
                       name, doc->number, doc->year);
        if (auto article = personListServices().articleSuppliedBy(link))
            return fmt(QStringLiteral("Person|%@|kann nicht gelöscht werden, weil sie noch als Lieferant im Artikel|\"%@\"|"
                                      "enthalten ist."),
                       name, *article);
    }
    return std::nullopt;
}

QString personAddressText(const Dict& p)
{
    auto a = [&p](const char* k) { return persAdrString(p, Key(k), 0); };
    // Values are matched to placeholders by position, so the two must be changed together. An
    // empty value still leaves its line and its label.
    return fmt(QStringLiteral("%@\n%@\n%@\n%@ %@\n%@\nTel:%@\nFax:%@\nMobil:%@\n%@\n%@\n%@\n"), persAdrName1Disp(p, 0),
               splitNameForDisplay(a("Name2")), a("Strasse"), a("PLZ"), a("Ort"), a("Land"), a("Telefon"), a("Fax"),
               a("Mobil"), a("E-Mail"), dicString(p, KEY("Bemerk1")), dicString(p, KEY("Bemerk2")));
}

namespace {
// Blanks and line breaks removed; empty when nothing is left.
QString mailAddressOf(QString mail)
{
    for (QChar c : {QLatin1Char(' '), QLatin1Char('\n'), QLatin1Char('\r'), QLatin1Char('\t')}) mail.remove(c);
    return mail;
}

QUrl mailtoUrl(const QStringList& addresses)
{
    QStringList encoded;
    // A comma within an address is encoded as %2C, since a bare comma separates the addresses of
    // the link. The listed characters stay readable.
    for (const QString& a : addresses) encoded << QString::fromLatin1(QUrl::toPercentEncoding(a, "@!$'*+-._~"));
    return QUrl(QStringLiteral("mailto:") + encoded.join(QLatin1Char(',')));
}
} // namespace

std::optional<QUrl> personMailUrl(const std::vector<Dict>& marked, QString* missing)
{
    QStringList addresses;
    for (const Dict& p : marked) {
        const QString mail = mailAddressOf(persAdrString(p, KEY("E-Mail"), 0));
        // One person without an address stops the whole mail, so that nobody is left out
        // unnoticed; missing names the first such person.
        if (mail.isEmpty()) {
            if (missing) *missing = persAdrName1Disp(p, 0);
            return std::nullopt;
        }
        addresses << mail;
    }
    // An empty selection also gives no link but leaves missing untouched, which lets a caller tell
    // the two cases apart.
    if (addresses.isEmpty()) return std::nullopt;
    return mailtoUrl(addresses);
}

std::optional<QUrl> personMailUrl(const QString& address)
{
    const QString mail = mailAddressOf(address);
    if (mail.isEmpty()) return std::nullopt;
    return mailtoUrl({mail});
}

std::optional<QString> germanIban(const QString& blzText, const QString& kontoText)
{
    const QString blz = withoutBlanks(blzText);
    QString konto = withoutBlanks(kontoText);
    // Blanks are already gone, so "370 400 44" passes. The account must have one to ten digits, as
    // allDigits rejects an empty text.
    if (blz.size() != 8 || !allDigits(blz) || konto.size() > 10 || !allDigits(konto)) return std::nullopt;
    // The account part of a German IBAN has ten places: 532013000 becomes 0532013000.
    konto = konto.rightJustified(10, QLatin1Char('0'));
    // "DE00" moved behind the account, letters as numbers: "1314" "00".
    const int64_t rest = mod97(blz + konto + QStringLiteral("131400"));
    // For bank code 37040044 and account 532013000 the remainder is 9, so the check digits are 98
    // - 9 = 89 and the result is DE89370400440532013000. Remainders of 0 to 96 give 98 down to 2,
    // hence the padding to two digits.
    return fmt(QStringLiteral("DE%02ld%@%@"), 98 - rest, blz, konto);
}

bool calcIBAN(Dict& person)
{
    std::optional<QString> iban = germanIban(dicString(person, KEY("BLZ")), dicString(person, KEY("Konto")));
    if (!iban) return false;
    // The IBAN replaces the account number. A second call then finds letters and too many
    // characters in Konto and returns false, so nothing is converted twice.
    dicSetString(person, KEY("Konto"), *iban);
    return true;
}

void createAnredeText(Persons& pers, Dict& person, int64_t idx, const QString& titel)
{
    const Array anreden = pers.anredeArray();
    // The first salutation serves when none has the wanted name.
    Dict chosen = anreden.at(0).toDict();
    for (const Value& v : anreden.items())
        if (v.isDict() && dicString(v.toDict(), KEY("Name")) == titel) {
            chosen = v.toDict();
            break;
        }
    // Corrected before its first use, so the context and the stored text refer to the same
    // address.
    if (idx < 0 || idx >= persAdrCount(person)) idx = 0;
    // The context names the person and address for which the text is laid out, so it has to be set
    // before layoutLine.
    formServices().setRecordContext(person, persAdrLong(person, idx, KEY("Link")), -1);
    const RichText text(dicString(chosen, KEY("Text")));
    const RichText expanded = formServices().layoutLine(text, 0, text.length());
    persAdrSetString(person, idx, KEY("Anrede"), expanded.text());
}

std::optional<Dict> newListPerson(Persons& pers, int64_t filter, const Array& groups, bool fromTemplate)
{
    if (fromTemplate) {
        // With a template the filter is not looked at. When there is none, the call goes on to an
        // ordinary new person.
        if (std::optional<Dict> templ = pers.personenDefault()) return newPerson(pers, &*templ);
    }
    std::optional<Dict> p = newPerson(pers, nullptr);
    if (!p) return p;
    // Filters from firstGroup up stand for places in groups: firstGroup + 2 means groups.at(2).
    const int64_t pos = filter - PersonFilter::firstGroup;
    if (filter >= PersonFilter::firstGroup && pos < groups.size()) {
        const Dict group = groups.at(int(pos)).toDict();
        // A combined group is not entered into the person's set, so the new person gets no group
        // from it.
        if (!dicBool(group, KEY("Combination")))
            p->set(KEY("GroupIdxSet"), Value(IndexSet{uint64_t(std::max<int64_t>(dicLong(group, KEY("Link")), 0))}));
    } else if (filter == PersonFilter::groupFilter) {
        const Value* chosen = pers.personenDic().find(KEY("GroupPosIdxSet"));
        // The copy keeps the person's groups separate from the filter's own set; sharing it would
        // let a change to one show in the other.
        p->set(KEY("GroupIdxSet"), Value(chosen && chosen->isIndexSet() ? chosen->toIndexSet().deepCopy() : IndexSet()));
    }
    pers.store().setChanged(*p);
    return p;
}

std::optional<Dict> duplicatePerson(Persons& pers, const Dict& source)
{
    std::optional<Dict> copy = newPerson(pers, &source);
    if (!copy) return copy;
    // The copy starts as active even when its source is not.
    copy->remove(KEY("Inaktiv"));
    // SourceLink records which person the copy was made from.
    dicSetLong(*copy, KEY("SourceLink"), dicLong(source, KEY("Link")));
    pers.store().setChanged(*copy);
    return copy;
}

std::vector<Dict> personEmployees(const Persons& pers)
{
    int64_t group = -1;
    // The group is recognised by its name, and the first one not deleted counts. Renaming it makes
    // the result empty.
    for (const Value& v : pers.groupArray().items())
        if (v.isDict() && dicString(v.toDict(), KEY("Name")) == QLatin1String("Mitarbeiter")
            && !dicBool(v.toDict(), KEY("Deleted"))) {
            group = dicLong(v.toDict(), KEY("Link"));
            break;
        }
    std::vector<Dict> out;
    // Covers both a group that was not found (-1) and one without a usable Link, before the value
    // is converted to unsigned below.
    if (group <= 0) return out;
    const PersonStore& s = pers.store();
    for (int i = 0; i < s.count(); ++i) {
        if (s.isDeleted(i)) continue;
        const Dict p = s.dict(i);
        const Value* set = p.find(KEY("GroupIdxSet"));
        if (set && set->isIndexSet() && set->toIndexSet().contains(uint64_t(group))) out.push_back(p);
    }
    return out;
}
