/*
 * Keeps the addresses of persons and a folder of vCards in step, in both directions. On the way
 * out, addresses are put onto cards in memory by putOne, and saveBook then writes the changed
 * cards and stamps each exchanged address with the time of its card. On the way in, syncFromAAB
 * compares that stamp with the time of the card and copies newer cards into the persons, while
 * importPeople makes new persons from cards and groups from their categories. The loaded folder is
 * shared state: as long as one of its entries is dirty, book() does not read it again, so saveBook
 * has to follow the export steps.
 */
#include "contacts/addressbook/VcardAddressBook.h"

#include "contacts/addressbook/CardFields.h"
#include "contacts/functions/PersonAddress.h"
#include "contacts/store/PersonChanges.h"
#include "contacts/store/PersonNew.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/DayNumbers.h"
#include "framework/store/Groups.h"
#include "framework/store/Link.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {
// An address takes part in the read-back when it has one of its two names and its "PersSyncAB"
// flag is not 0; an ID alone is not enough.
bool linkedAddress(const Dict& person, int64_t idx)
{
    return (!persAdrName1(person, idx).isEmpty() || !persAdrName2(person, idx).isEmpty()) &&
           persAdrLong(person, idx, KEY("PersSyncAB")) != 0;
}

// None when the address, the key or a proper date is missing. syncFromAAB takes none as "never
// exchanged" and then copies the card whatever its time.
std::optional<Date> abbModified(const Dict& person, int64_t idx)
{
    std::optional<Dict> a = persAdr(person, idx);
    if (!a) return std::nullopt;
    const Value* v = a->find(KEY("AbbModified"));
    if (!v || !v->isDate()) return std::nullopt;
    return v->toDate();
}

// Nothing is written back after the set, so this relies on persAdr handing out a Dict that shares
// its data with the person. Without an address at idx nothing happens.
void setAbbModified(Dict& person, int64_t idx, const QDateTime& t)
{
    if (std::optional<Dict> a = persAdr(person, idx)) a->set(KEY("AbbModified"), Value(dateOfDateTime(t)));
}

// Falls back to ORG for cards whose FN is missing or blank; the result is empty when both are.
QString cardName(const VCard& card)
{
    QString name = card.text(QStringLiteral("FN")).trimmed();
    if (name.isEmpty()) name = card.text(QStringLiteral("ORG")).trimmed();
    return name;
}
} // namespace

VcardAddressBook::VcardAddressBook() = default;
VcardAddressBook::~VcardAddressBook() = default;

QString VcardAddressBook::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/contacts");
}

QString VcardAddressBook::folderPath()
{
    // The default is this machine's and is not written into the company's settings.
    return prefHas(KEY("AABFolder")) ? prefString(KEY("AABFolder")) : defaultFolder();
}

// Stations below 2 follow the server setting, the others the client one, so the two kinds can be
// switched separately. Without a stored setting the link is off.
bool VcardAddressBook::linkOn()
{
    return ownStation() < 2 ? prefBool(KEY("SyncServerAAB"), false) : prefBool(KEY("SyncClientAAB"), false);
}

VcardFolder& VcardAddressBook::book()
{
    const QString path = folderPath();
    // Another path in the settings replaces the whole object, and with it the entries held so far.
    // A reference or entry pointer got earlier must not be used after such a call.
    if (!book_ || book_->root() != path) book_ = std::make_unique<VcardFolder>(path);
    // Between writing cards and saving them the book is not read again; otherwise
    // each step sees what other programs changed meanwhile.
    const bool pending = std::any_of(book_->entries().begin(), book_->entries().end(),
                                     [](const VcardFolder::Entry& e) { return e.dirty; });
    // With nothing pending, every call reads the folder again. Loops therefore fetch the book once
    // and keep the reference.
    if (!pending) reload();
    return *book_;
}

void VcardAddressBook::reload()
{
    QStringList problems;
    book_->load(&problems);
    for (const QString& p : problems) {
        errList(fmt(QStringLiteral("Adressbuch: %@ – die Karte wird übergangen"), p), QColor(Qt::red));
        logError(QStringLiteral("Adressbuch: ") + p);
    }
}

// Checks the folder through a temporary VcardFolder, so the loaded book stays untouched. A success
// forgets the refusal, so a folder that fails, works and fails again is reported twice, while two
// failures in a row give one box. Commands of the user clear refusedFolder_ beforehand to get the
// message each time.
bool VcardAddressBook::accessGranted(const QString& reason)
{
    QString why;
    const QString path = folderPath();
    if (VcardFolder(path).available(&why)) {
        refusedFolder_.clear();
        return true;
    }
    // Said once for a folder, not at every store of a person.
    if (refusedFolder_ != path) {
        refusedFolder_ = path;
        errBox(fmt(QStringLiteral("%@ %@||Das Adressbuch ist nicht erreichbar: %@||Der Adressbuch-Ordner wird in den "
                                  "Einstellungen unter „Vorgaben“ gewählt."),
                   g.progName, reason, why));
    }
    return false;
}

// The trimmed names of the groups that are not deleted and hold the person. They serve as card
// categories on export and tell clearAABSyncFlags which categories to take away again.
QStringList VcardAddressBook::groupNamesOf(const Dict& person) const
{
    QStringList names;
    for (const Value& v : persons().groupArray()) {
        const Dict g = v.toDict();
        if (dicBool(g, KEY("Deleted"))) continue;
        const QString name = dicString(g, KEY("Name")).trimmed();
        if (!name.isEmpty() && dicInGroup(person, dicLong(g, KEY("Link")))) names << name;
    }
    return names;
}

// Only adds: categories set in the book stay, and leaving a group does not take its category off
// the card. Names are compared with case, so "Kunden" and "kunden" are two categories. Without a
// missing name the card is not touched, which lets putOne see it as unchanged.
void VcardAddressBook::setCreateAabGroup(const Dict& person, VcardFolder::Entry& entry)
{
    QStringList categories = cardCategories(entry.card);
    bool added = false;
    for (const QString& name : groupNamesOf(person))
        if (!categories.contains(name)) {
            categories << name;
            added = true;
        }
    if (added) setCardCategories(entry.card, categories);
}

// Changes the entry in memory; the file is written by saveBook. False means either that the card
// existed already or that it was left alone because it could not be read.
bool VcardAddressBook::putOne(Dict& person, int64_t idx, bool withText)
{
    VcardFolder& b = book();
    const std::optional<QString> id = persAdrABID(person, idx);
    VcardFolder::Entry* entry = id ? b.find(*id) : nullptr;
    // A linked card that cannot be read now is left alone, not replaced by a second one.
    if (!entry && id && VcardFolder::isSafeUid(*id) && QFileInfo::exists(QDir(b.root()).filePath(VcardFolder::fileNameFor(*id))))
        return false;
    // New covers two cases: an address without an ID, and one whose ID no longer leads to a card.
    const bool isNew = entry == nullptr;
    // A card removed in the book is made again.
    if (isNew) entry = &b.create();
    // The copy has to be taken before the fields are put on, as the comparison below needs the old
    // state.
    const VCard before = entry->card;
    putAddressToCard(person, idx, withText, entry->card);
    if (isNew) {
        // The new UID goes into the person at once; without it the next export would make a second
        // card for the same address.
        persAdrSetABID(person, idx, entry->uid);
        persAdrSetBool(person, idx, KEY("PersSyncAB"), true);
        setChanged(persons(), person, false);
    }
    setCreateAabGroup(person, *entry);
    // Compares the text as it would be written, so storing a person without relevant changes does
    // not rewrite the card and give it a new time.
    if (isNew || vcardText(before) != vcardText(entry->card)) entry->dirty = true;
    // Noted also for an unchanged card, so that saveBook brings its stamp up to the card's present
    // time.
    written_.push_back({person, idx, entry->uid});
    return isNew;
}

// Skips addresses without a display name and, unless always is set, those without the sync flag.
// True means that at least one address was handed to putOne, even if that left the card alone. The
// caller still has to call saveBook.
bool VcardAddressBook::exportAllAnsprechpartner(Dict& person, bool always, bool withText)
{
    if (dicBool(person, KEY("Deleted")) || persAdrCount(person) == 0) return false;
    bool any = false;
    for (int64_t i = 0; i < persAdrCount(person); ++i) {
        if (persAdrName1Disp(person, i).isEmpty()) continue;
        if (!always && persAdrLong(person, i, KEY("PersSyncAB")) == 0) continue;
        putOne(person, i, withText);
        any = true;
    }
    return any;
}

void VcardAddressBook::saveBook()
{
    // Works on book_ directly, as book() could read the folder again or switch to another one
    // before the entries are written. Without a loaded book there is nothing to save.
    if (!book_) return;
    QStringList errors;
    if (!book_->save(&errors))
        for (const QString& e : errors) errList(fmt(QStringLiteral("Adressbuch: %@ konnte nicht geschrieben werden"), e), QColor(Qt::red));
    // The exchange is remembered with the card's own time, so the next read-back
    // takes only what changed in the book afterwards.
    for (Written& w : written_)
        if (const VcardFolder::Entry* e = book_->find(w.uid); e && !e->dirty) setAbbModified(w.person, w.idx, e->modified);
    // Emptied after failures too. A card still dirty after saving gave no stamp, so its address
    // keeps the old one.
    written_.clear();
}

// None when a person that is not deleted holds the UID at any address, whether or not its sync
// flag is set, or when no new person could be made. A deleted person does not block its card from
// being imported again.
std::optional<Dict> VcardAddressBook::importABPerson(const VcardFolder::Entry& entry)
{
    Persons& pers = persons();
    // Linked through any address already (also as a contact person): not again.
    for (const Value& v : pers.persArray()) {
        const Dict p = v.toDict();
        if (dicBool(p, KEY("Deleted"))) continue;
        for (int64_t i = 0; i < persAdrCount(p); ++i)
            if (persAdrABID(p, i) == entry.uid) return std::nullopt;
    }
    std::optional<Dict> person = newPerson(pers, nullptr);
    if (!person) return std::nullopt;
    persAdrSetABID(*person, 0, entry.uid);
    persAdrSetBool(*person, 0, KEY("IsFirma"), cardIsFirm(entry.card));
    copyCardToAddress(entry.card, *person, 0);
    copyCardRest(entry.card, *person);
    // The card's own time is the stamp, so the next syncFromAAB finds both equal and skips the
    // card.
    setAbbModified(*person, 0, entry.modified);
    persAdrSetBool(*person, 0, KEY("PersSyncAB"), true);
    setChanged(pers, *person, false);
    return person;
}

// Looks at the first address only, the one importABPerson links; the card of a further contact
// person brings no membership. Persons already in the group are passed over, so repeating the
// import does not mark them as changed.
void VcardAddressBook::takeIntoGroup(const QString& uid, int64_t groupLink)
{
    Persons& pers = persons();
    for (int64_t i = 0; i < pers.store().count(); ++i) {
        Dict p = pers.store().dict(i);
        if (dicBool(p, KEY("Deleted")) || persAdrABID(p, 0) != uid || dicInGroup(p, groupLink)) continue;
        dicIndexSet(p, KEY("GroupIdxSet")).add(uint64_t(groupLink));
        // A new membership is a change like any other: saved and sent.
        setChanged(pers, p, false);
    }
}

// Goes through the categories of the whole book, not just those of the cards imported last. A
// category thus becomes a group even if none of its cards is linked, and persons linked earlier
// join as well.
void VcardAddressBook::importAABPersGroups()
{
    Persons& pers = persons();
    VcardFolder& b = book();
    QStringList names;
    for (const VcardFolder::Entry& e : b.entries())
        for (const QString& c : cardCategories(e.card))
            if (!names.contains(c)) names << c;
    for (const QString& name : names) {
        // 0 stands for "no group of this name yet"; deleted groups do not count, so a new one is
        // made beside them.
        int64_t link = 0;
        for (const Value& v : pers.groupArray()) {
            const Dict g = v.toDict();
            if (!dicBool(g, KEY("Deleted")) && dicString(g, KEY("Name")) == name) {
                link = dicLong(g, KEY("Link"));
                break;
            }
        }
        if (link == 0) {
            const Value made = pers.groups().addListEntry(nullptr, true);
            if (!made.isDict()) return;  // the list is full; a message said so
            Dict g = made.toDict();
            dicSetString(g, KEY("Name"), name);
            link = dicLong(g, KEY("Link"));
        }
        for (const VcardFolder::Entry& e : b.entries())
            if (cardCategories(e.card).contains(name)) takeIntoGroup(e.uid, link);
    }
    calcGroupMemberAnz(pers.persArray(), pers.groupArray(), KEY("GroupIdxSet"), pers.store().moduleName());
}

// With ask false every card is taken without a question; with ask true the user may cancel or
// choose some.
void VcardAddressBook::importPeople(bool ask)
{
    if (ask) refusedFolder_.clear();  // a command of the user always says why it cannot run
    if (!accessGranted(QStringLiteral("möchte Kontakte aus Adressbuch importieren"))) return;
    VcardFolder& b = book();
    QStringList chosen;
    bool all = true;
    if (ask) {
        const BoxAnswer a = askBox(QStringLiteral("||Nur ausgewählte Datensätze importieren ?"), QStringLiteral("Abbruch"),
                                   QStringLiteral("Auswählen"), QStringLiteral("Alle"));
        if (a == BoxAnswer::First) return;
        if (a == BoxAnswer::Middle) {
            std::vector<BookPerson> people;
            for (const VcardFolder::Entry& e : b.entries())
                people.push_back({e.uid, cardName(e.card), e.card.text(QStringLiteral("ORG")), e.card.text(QStringLiteral("EMAIL"))});
            // Choosing needs a picker; without one the command ends here instead of importing
            // everything.
            if (!picker_) return;
            const std::optional<QStringList> picked = picker_(people, true);
            if (!picked) return;
            chosen = *picked;
            all = false;
        }
    }
    int64_t refused = 0;
    for (const VcardFolder::Entry& e : b.entries()) {
        if (!all && !chosen.contains(e.uid)) continue;
        if (!importABPerson(e)) ++refused;
    }
    if (refused > 0)
        errBox(all ? fmt(QStringLiteral("|%ld Personen wurden nicht importiert,|weil sie schon vorhanden waren"), refused)
                   : fmt(QStringLiteral("%ld Datensätze waren schon vorhanden"), refused));
    // Must come after the import loop, since takeIntoGroup finds the persons by the UIDs set
    // there. It runs even if every card was refused.
    importAABPersGroups();
}

// Walks the cards, not the persons, so an address whose card has gone from the book stays as it
// is.
void VcardAddressBook::syncFromAAB(bool ask)
{
    if (!linkOn()) {
        if (ask) errBox(QStringLiteral("Bitte schalten Sie erst die Synchronisierung mit dem Adressbuch in den Einstellungen an"));
        return;
    }
    if (ask) refusedFolder_.clear();
    if (!accessGranted(QStringLiteral("möchte Kontakte mit dem Adressbuch synchronisieren"))) return;
    logInfo(QStringLiteral("syncFromAAB only ID Start"));
    Persons& pers = persons();
    struct Place {
        int64_t pos, idx;
    };
    // Maps a UID to the store position and address index of the first address linked with it;
    // further addresses with the same UID are not updated. The positions must stay valid while
    // importABPerson adds persons in the loop below.
    QHash<QString, Place> linked;
    for (int64_t k = 0; k < pers.store().count(); ++k) {
        const Dict p = pers.store().dict(k);
        if (dicBool(p, KEY("Deleted"))) continue;
        for (int64_t i = 0; i < persAdrCount(p); ++i)
            if (linkedAddress(p, i))
                if (const std::optional<QString> id = persAdrABID(p, i); id && !id->isEmpty() && !linked.contains(*id))
                    linked.insert(*id, {k, i});
    }
    VcardFolder& b = book();
    const bool importNew = prefBool(KEY("ImportNewAABPers"), false);
    for (const VcardFolder::Entry& e : b.entries()) {
        const auto at = linked.constFind(e.uid);
        // Also reached by cards whose address has the sync flag off. These are not imported twice,
        // because importABPerson finds their UID and answers none.
        if (at == linked.constEnd()) {
            if (!importNew) continue;
            if (std::optional<Dict> p = importABPerson(e))
                errList(fmt(QStringLiteral("%@ aus Adressbuch importiert"), persAdrName1Disp(*p, 0)));
            continue;
        }
        Dict p = pers.store().dict(at->pos);
        const std::optional<Date> exchanged = abbModified(p, at->idx);
        const Date changedInBook = dateOfDateTime(e.modified);
        // Equal times mean nothing happened since the exchange. With a stamp of 10:00, a card of
        // 10:00 is skipped and one of 10:05 is copied.
        if (exchanged && *exchanged >= changedInBook) continue;
        int64_t changes = copyCardToAddress(e.card, p, at->idx);
        // What copyCardRest takes goes to the person as a whole, so only the card of the first
        // address may supply it; a contact person's card would overwrite it.
        if (at->idx == 0) changes += copyCardRest(e.card, p);
        // The person is then neither marked as changed nor stamped, so a newer card without
        // relevant differences is compared again at the next run.
        if (changes == 0) continue;
        QString debug;
        if (g.debug)
            debug = fmt(QStringLiteral(" (ABB=%@ Tavo=%@)"), e.modified.toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
                        exchanged ? dateTimeOfDate(*exchanged).toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")) : QStringLiteral("-"));
        errList(fmt(QStringLiteral("%@ aus Adressbuch aktualisiert%@"), persAdrName1Disp(p, at->idx), debug));
        setAbbModified(p, at->idx, e.modified);
        setChanged(pers, p, false);
    }
    logInfo(QStringLiteral("syncFromAAB End"));
}

// Sets just the ID and the flag, replacing an earlier link. It writes no card and does not mark
// the person as changed; both are left to the caller.
void VcardAddressBook::linkWithPicker(Dict& person, int64_t address)
{
    refusedFolder_.clear();
    if (!picker_ || !accessGranted(QStringLiteral("möchte eine Person im Adressbuch speichern"))) return;
    std::vector<BookPerson> people;
    for (const VcardFolder::Entry& e : book().entries())
        people.push_back({e.uid, cardName(e.card), e.card.text(QStringLiteral("ORG")), e.card.text(QStringLiteral("EMAIL"))});
    const std::optional<QStringList> picked = picker_(people, false);
    if (!picked || picked->isEmpty()) return;
    persAdrSetABID(person, address, picked->first());
    persAdrSetBool(person, address, KEY("PersSyncAB"), true);
}

void VcardAddressBook::exportAAB(const std::vector<Dict>& marked)
{
    refusedFolder_.clear();
    if (!accessGranted(QStringLiteral("möchte Kontakte im Adressbuch speichern"))) return;
    if (askBox(fmt(QStringLiteral("%ld Datensätze ins Adressbuch kopieren?"), int64_t(marked.size())), QStringLiteral("Nein"),
               QString(), QStringLiteral("Ja"), BoxAnswer::First)
        != BoxAnswer::Last)
        return;
    // always is true here, so addresses not linked before get a card and the sync flag. Saving
    // follows once, after the last person.
    for (Dict p : marked) exportAllAnsprechpartner(p, true, true);
    saveBook();
    errList(QStringLiteral("Adressen sind exportiert"));
}

// Ends the sync but keeps the card IDs, so importABPerson still treats these cards as linked.
// False means that the user did not confirm.
bool VcardAddressBook::clearAABSyncFlags(const std::vector<Dict>& marked)
{
    if (askBox(QStringLiteral("Sync mit AB-Flags von allen markierten Datensätzen löschen?"), QStringLiteral("Abbrechen"), QString(),
               QStringLiteral("Löschen"), BoxAnswer::First)
        != BoxAnswer::Last)
        return false;
    // Asked without a message: if the folder cannot be reached, the flags are still cleared and
    // just the categories stay on the cards.
    const bool reachable = VcardFolder(folderPath()).available(nullptr);
    for (Dict p : marked) {
        const QStringList mirrors = groupNamesOf(p);
        for (int64_t i = 0; i < persAdrCount(p); ++i) {
            // The categories the link gave this person's cards go with it; the
            // book's other cards and categories stay as they are.
            if (const std::optional<QString> id = persAdrABID(p, i); reachable && id && !mirrors.isEmpty())
                if (VcardFolder::Entry* e = book().find(*id)) {
                    QStringList categories = cardCategories(e->card);
                    const qsizetype before = categories.size();
                    categories.removeIf([&](const QString& c) { return mirrors.contains(c); });
                    if (categories.size() != before) {
                        setCardCategories(e->card, categories);
                        // Set only after a real removal. It also keeps the book() calls of the
                        // following rounds from reading the folder again and losing this change.
                        e->dirty = true;
                    }
                }
            persAdrSetBool(p, i, KEY("PersSyncAB"), false);
        }
        setChanged(persons(), p, false);
    }
    if (reachable) saveBook();
    return true;
}

// Answers quietly, without the box of accessGranted. The folder is checked first, so the book is
// not loaded from one that cannot be reached; a folder that yields no cards gives false as well.
bool VcardAddressBook::canImport()
{
    if (!VcardFolder(folderPath()).available(nullptr)) return false;
    return !book().entries().empty();
}
