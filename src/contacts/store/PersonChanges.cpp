/*
 * Carries out what follows from a changed person: the change stamp, the address book, the calendar
 * event, the pictures, a warning about doubled numbers and the re-sort. personPostTrans does not
 * sort itself but starts a countdown in the store, which personTimer runs down and ends with the
 * sort. The same timer looks for due reminders, and cleanPersons takes keys and pictures out of
 * the records again.
 */
#include "contacts/store/PersonChanges.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/neighbours/AddressBookLink.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "contacts/neighbours/PersonDialogs.h"
#include "contacts/store/PersonPictures.h"
#include "contacts/store/Persons.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/shell/AppShell.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "framework/store/CleanWhereNeeded.h"
#include "framework/store/Link.h"
#include "framework/store/WorkingKeys.h"


namespace {
constexpr int64_t resortDelay_ms = 1000;
constexpr int64_t reminderScan_ms = 10'000;

bool addressBookSyncOn()
{
    // Station 1 reads SyncServerAAB, station 2 and above SyncClientAAB; a missing setting counts
    // as off.
    return ownStation() < 2 ? prefBool(KEY("SyncServerAAB"), false) : prefBool(KEY("SyncClientAAB"), false);
}

void writeToAddressBook(Dict& person)
{
    // The setting is tested before access, because the access check can put a question to the
    // user.
    if (!addressBookSyncOn()) return;
    if (!addressBookLink().accessGranted(QStringLiteral("möchte eine Person im Adressbuch speichern"))) return;
    if (addressBookLink().exportAllAnsprechpartner(person, false, true)) addressBookLink().saveBook();
}

} // namespace

void setChanged(Persons& pers, Dict& person, bool saveAAB)
{
    pers.store().setChanged(person);
    if (saveAAB) writeToAddressBook(person);
}

bool savePersonAppointment(Persons& pers, Dict& person)
{
    CalendarBridge::Appointment event;
    event.title = persAdrName1Disp(person, 0);
    // Without a date in RemindTime the start stays empty, which tells the bridge to remove the
    // event; with one, start and end are the same.
    if (const Value* r = person.find(KEY("RemindTime")); r && r->isDate()) event.start = event.end = r->toDate();
    event.calendar = prefString(KEY("IcalCalendar"));
    event.notes = dicString(person, KEY("Bemerk1"));
    event.idKey = KEY("IcalId");
    if (!calendarBridge().saveAppointment(person, event)) return false;
    // The bridge has changed the record, so it needs a new change stamp; an unchanged one has
    // already returned above.
    pers.store().setChanged(person);
    return true;
}

void personPreTrans(Persons&, Dict& person) { loadPersonPictures(person); }

void personPostTrans(Persons& pers, Dict& person)
{
    writeToAddressBook(person);

    savePersonAppointment(pers, person);

    personPicturesToDisk(person, false);

    // A doubled number is only reported, and both records keep it; a deleted person is not
    // checked.
    if (!dicBool(person, KEY("Deleted"))) {
        const QString nr = dicString(person, KEY("Nr"));
        if (std::optional<Dict> other = pers4KdNr(pers, nr, &person))
            errList(fmt(QStringLiteral("Kunden/Lieferanten-Nr. %@ \"%@\" ist doppelt vergeben. (%ld&%ld) --> Bitte korrigieren"),
                        nr, persAdrName1Disp(person, 0), linkStation(dicLong(person, KEY("Link"))),
                        linkStation(dicLong(*other, KEY("Link")))),
                    QColor(Qt::red));
    }
    // Each person sets the full delay anew, so several in quick succession share one sort.
    pers.store().setSortTimer(resortDelay_ms);
}

void cleanPersons(Persons& pers, bool quit)
{
    const int64_t start = msClock();
    // With pictures kept on disk every person's addresses are looked through, as ever.
    const bool picsOnDisk = prefBool(KEY("PicsOnDisk"), false);
    // The first function picks the persons, the second cleans them. Without pictures on disk, none
    // is picked during normal running, and at quitting only those holding such a key.
    cleanWhereNeeded(
        pers.persArray().items(), [&](const DictNode& p) { return picsOnDisk || (quit && holdsQuitCleanedKey(p)); },
        [quit](Dict& p) {
            dropPicturesKeptOnDisk(p);
            if (quit) cleanAllQuit(p);
        });
    for (const Value& v : pers.groupArray().items())
        if (v.isDict()) v.toDict().remove(KEY("AABRecord"));
    if (g.debug) logMessage(fmt(QStringLiteral("Personen.clean: %lld ms"), msClock() - start));
}

void personTimer(Persons& pers)
{
    PersonStore& store = pers.store();
    bool reminded = false;
    const int64_t show = prefLong(KEY("ShowPersRemind"), 1);
    PersonReminder& reminder = pers.reminder();
    if (show != 0 && msClock() - reminder.lastScan_ms >= reminderScan_ms) {
        // Noted before the search, so a scan without a hit also starts the ten-second wait.
        reminder.lastScan_ms = msClock();
        const int i = reminder.dueIndex(store, dateOfDateTime(programClock().now()), show, ownStation());
        if (i >= 0) {
            Dict person = store.dict(i);
            appShell().activate();
            personDialogs().open(person, -1, false, -1, -1, false);
            dicSetBool(person, KEY("WasRemind"), true);
            reminder.markShown(person);
            errBox(QStringLiteral("||Erinnerungs-Zeit!"));
            reminded = true;
        }
    }
    if (reminded) return;
    const int64_t before = store.sortTimer();
    if (before >= 1) {
        // A delay of 1000 falls to 750, 500 and 250; the fourth call finds 250, sets 0 and sorts.
        // The test for at least 1 then keeps later calls from sorting again.
        store.setSortTimer(before - 250);
        if (before <= 250) pers.sortByStoredKey(appShell().optionKeyHeld());
    }
}
