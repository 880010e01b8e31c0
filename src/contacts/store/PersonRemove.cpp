/*
 * Takes a person out of the store, either by marking the record deleted or by dropping it together
 * with its files. removePerson chooses from the soft flag, the record's "Deleted" flag and, on a
 * networked station, whether a sync of the person is still pending. The files go before the
 * record, because their names are built from its Link and its attachment list.
 */
#include "contacts/store/PersonRemove.h"

#include "contacts/neighbours/PersonDialogs.h"
#include "contacts/store/Persons.h"
#include "core/access/RecordAccess.h"
#include "core/files/ConfinedPaths.h"
#include "core/messages/Protocol.h"
#include "core/neighbours/SyncServices.h"
#include "contacts/store/PersonPictures.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "framework/store/Link.h"

#include <QFile>

void deletePersonFiles(Dict& person)
{
    const int64_t link = dicLong(person, KEY("Link"));
    for (const Value& v : dicArray(person, KEY("AnhangArray")).items()) {
        if (!v.isDict()) continue;
        const QString path = personAttachmentPath(person, v.toDict());
        if (path.isEmpty()) {
            logError(fmt(QStringLiteral("Anhang von Person 0x%lX nicht gelöscht: kein einfacher Dateiname „%@“"), link,
                         dicString(v.toDict(), KEY("File"))));
            continue;
        }
        QFile::remove(path);
    }
    deletePersonPictures(person);
}

bool personMayGoForGood(const Dict& person)
{
    // Station 0 is a machine alone, so nothing pending is asked for there.
    return ownStation() == 0 || !syncServices().hasSyncPending(person);
}

QString personAttachmentPath(const Dict& person, const Dict& attachment)
{
    const QString file = dicString(attachment, KEY("File"));
    // The empty answer makes deletePersonFiles log the attachment and go on with the next.
    if (!isPlainFileName(file)) return QString();
    // Both Links are written in hexadecimal: person 26 with attachment 3 and file "a.pdf" gives
    // "P1A_3_a.pdf".
    const QString name = fmt(QStringLiteral("P%lX_%lX_%@"), dicLong(person, KEY("Link")),
                             dicLong(attachment, KEY("Link")), file);
    return pathInFolder(tavo.anhangPath, name);
}

void removePerson(Persons& pers, Dict& person, bool soft)
{
    PersonStore& store = pers.store();
    personDialogs().close(person);
    person.remove(KEY("Mark"));
    // A person outside the list gives -1: the store's record calls are then skipped, but a removal
    // for good still deletes the files and clears the change set.
    const int index = store.indexOfRecord(person);
    const bool deleted = dicBool(person, KEY("Deleted"));
    if (soft && !deleted) {
        if (index >= 0) store.deleteRecord(index);
        return;
    }
    // Another machine may know it: it learns of the deletion before the record goes.
    if (ownStation() != 0 && (!deleted || !personMayGoForGood(person))) {
        if (!deleted && index >= 0) store.deleteRecord(index);
        return;
    }
    deletePersonFiles(person);
    syncServices().clearChangeSet(person);
    if (index >= 0) store.removeAt(index);
    store.setListChanged(true);
}
