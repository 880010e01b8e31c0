/*
 * Sends and receives bookkeeping records between stations; the shared procedure is in
 * BookkeepingList, and the derived lists supply the table, the texts and the conversion of their
 * own record type. sendPass() has walkPending() call a handler for the pending Links and sends
 * each record's raw bytes along with its dictionary. receive() goes through its refusals in a
 * fixed order, then calls take(), settles a conflict with the local copy, and calls apply() and
 * applied(). take() leaves its result in the member taken_, which apply() uses, so the two belong
 * together within one block.
 */
#include "sync/dispatch/BookkeepingLists.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/sync/BookkeepingSync.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "core/access/RecordAccess.h"
#include "core/archive/KeyedArchiveReader.h"
#include "core/text/Format.h"
#include "sync/block/SerialTime.h"
#include "sync/connection/SyncConnection.h"
#include "sync/dispatch/SyncCommand.h"
#include "sync/site/SyncHost.h"
#include "sync/site/SyncSite.h"
#include "sync/tracking/ChangeTracking.h"
#include "sync/tracking/ClientList.h"

#include <vector>

BookkeepingList::BookkeepingList(std::function<Books*()> books) : books_(std::move(books)) {}

RecordStore* BookkeepingList::store()
{
    // The bookkeeping is asked for on each call and not kept, because the running company can
    // change or be absent; callers must expect null.
    Books* b = books();
    return b ? &table(*b) : nullptr;
}

uint32_t BookkeepingList::fileId()
{
    // Cut to 32 bits to match the fileId of a block header; 0 while there is no bookkeeping.
    Books* b = books();
    return b ? low32(b->root().value(KEY("FileId")).toInt64()) : 0;
}

// ---- Sending

int BookkeepingList::sendPass(SyncSite& site, bool deletedPass)
{
    Books* b = books();
    if (!b) return 0;
    TableStore& s = table(*b);
    const uint32_t file = fileId();
    int sent = 0;
    // Records held back by an open dialog, each with its deleted flag, for walkPending() to deal
    // with.
    HeldRecords later;
    // Answers false when the pass must stop (a partner's buffer is full).
    auto handle = [&](Link link) {
        // A Link whose record is gone has nothing left to send, so it leaves the pending list and
        // the walk goes on.
        const int i = s.indexOfLink(link);
        if (i < 0) {
            pending().forget(link);
            return true;
        }
        Dict record = s.dict(i);
        // Comes before the pending test, since taking stations out can leave the record with none
        // to wait for.
        site.pruneStations(record);
        if (!hasSyncPending(record)) {
            pending().forget(link);
            return true;
        }
        const bool deleted = dicBool(record, KEY("Deleted"));
        if (record.contains(KEY("OpenDialog"))) {
            later.push_back({link, deleted});
            return true;
        }
        const RecordListHeader* t = s.table();
        // This constructor copies struct_size bytes, so the block does not depend on the table's
        // memory staying where it is.
        const QByteArray bytes(reinterpret_cast<const char*>(t->recordAt(i)), qsizetype(t->struct_size));
        SyncSite::SendStop stop = SyncSite::SendStop::None;
        sent += site.sendRecord(record, command(), uint32_t(link), file, label(*b, i), &bytes, &stop);
        // Runs whatever the outcome: stop tells it how the sending ended. Of the stop reasons only
        // BufferFull ends the whole pass, the others let the next record have its turn.
        site.placePending(*this, link, record, deleted, stop);
        return stop != SyncSite::SendStop::BufferFull;
    };
    walkPending(site, deletedPass, handle, later);
    if (sent) s.setListChanged(true);
    return sent;
}

// ---- Receiving

int BookkeepingList::receive(SyncSite& site, SyncConnection& from, const SyncBlockHeader& h,
                             const QByteArray& content, uint32_t)
{
    SyncHost& host = site.host();
    const Texts text = texts();
    // Checked before anything is looked up, because h.recId has a meaning only within the list of
    // its own command.
    if (commandOf(h.bef) != command()) {
        host.logError(fmt(QStringLiteral("%@::handleBonjour: Wrong bef=%lX"), text.function, int64_t(h.bef)));
        return SYNC_RET_NO_ACK;
    }
    Books* b = books();
    if (!b) return SYNC_RET_NO_ACK;
    TableStore& s = table(*b);
    const int64_t station = from.clientNo();
    const uint32_t result = resultOf(h.bef);

    // Applies to acknowledgements too, since a Link from another bookkeeping file could hit an
    // unrelated record here. They are only logged, while a data block (result 0) also brings the
    // message window line. That line is not keyed by h.recId, so a whole run of records does not
    // repeat it.
    if (h.fileId != fileId()) {
        host.log(fmt(QStringLiteral("Falsche %@-Daten-Basis %lX != %lX"), text.fileLabel, int64_t(h.fileId),
                     int64_t(fileId())));
        if (result == 0 && site.reportOnce(command(), 0xFFFFFFFFu))
            host.errorLine(QStringLiteral("Falsche Buchungen-Daten-Basis!\nDie Datei Buchungen wurde nicht vom Server "
                                          "auf den Client kopiert"),
                           true);
        return SYNC_RET_WRONG_FILEID;
    }
    const Link link = Link(h.recId);
    // Negative when the Link is not held here; a data block then skips the conflict rules and goes
    // to apply() as a new record.
    int index = s.indexOfLink(link);

    // Counted whether or not the record's dialog is open.
    if (result != 0) return acknowledge(host, s, index, station, h, content, result);

    QString why;
    const Value decoded = readKeyedArchive(content, &why);
    Dict received = decoded.isDict() ? decoded.toDict() : Dict();
    bool taken = false;
    // take() runs only on a dictionary. It may fill why itself; the fallback text serves an
    // archive that decoded to something else without giving a reason.
    if (decoded.isDict()) taken = take(received, h.recId, &why);
    else if (why.isEmpty()) why = QStringLiteral("kein Datensatz");
    if (!taken) {
        host.logError(fmt(QStringLiteral("%@: Datensatz %07lX von Client %ld verworfen: %@"), title(),
                          int64_t(h.recId), station, why));
        // Every refusal is logged, but the message window names a given record once, because the
        // sender gets no acknowledgement and may send it again.
        if (site.reportOnce(command(), h.recId))
            host.errorLine(fmt(QStringLiteral("Ein empfangener %@-Datensatz von %@ ist beschädigt und wurde nicht "
                                              "übernommen."),
                               title(), from.clientName()),
                           true);
        return SYNC_RET_NO_ACK;
    }
    // take() has already turned these bytes into taken_, so apply() gets just the remaining keys.
    received.remove(KEY("StructData"));

    const int64_t own = ClientList(host).station();
    if (index >= 0) {
        Dict local = s.dict(index);
        // Tested before the conflict rule, so that neither the record nor its pending state
        // changes under an open dialog.
        if (local.contains(KEY("OpenDialog"))) {
            host.log(text.dialogOpen);
            return SYNC_RET_DIALOG_OPEN;
        }
        if (hasSyncPending(local)) {
            const int64_t localSeconds = changeTimeSeconds(local);
            int64_t later = 0;
            // later is filled with the seconds by which the local copy is newer; the log line
            // subtracts it to show the received time. With a local time of 1000 and later at 20 it
            // shows 980.
            if (localCopyWins(local, h.changetime, own, station, &later)) {
                if (host.protocol() || host.debug())
                    host.log(fmt(QStringLiteral("Lokaler Datensatz(%@/%@) ist neuer als empfangener Datensatz(%@)"),
                                 localSecondsText(localSeconds), syncStateText(host, local),
                                 localSecondsText(localSeconds - later)));
                return SYNC_RET_TARGET_NEWER;
            }
            // Read before clearChangeSet() empties it, and the report is made before apply()
            // replaces the record it describes. A loss is reported only if the sending station had
            // still to get the local change. The test for station >= 0 matters because -1 cast to
            // uint64_t would be 18446744073709551615.
            const IndexSet waiting = local.value(KEY("ChangeSet")).toIndexSet();
            if ((station >= 0 && waiting.contains(uint64_t(station))) || awaitsStation(local, station))
                host.errorLine(overwrittenLine(*b, index), true);
            clearChangeSet(host, local);
        }
    }
    // From here on index is the place apply() reports, which for a new record is the first valid
    // one; a negative answer leaves the pending entry as it is.
    index = apply(*b, index, received);
    if (index < 0) return SYNC_RET_NO_ACK;
    pending().forget(link);
    Dict applied = s.dict(index);
    // Must come before markChanged() and applied(): both can queue the record anew, and clearing
    // afterwards would wipe that out.
    clearSyncKeys(applied);
    host.noteSynced();
    setLastSyncTime(host, station);
    if (own == 1) {
        // The server passes it on to every other client.
        markChanged(host, applied, station);
        site.noteMarked(applied);
    }
    // Written with this-> because the local dictionary of the same name hides the method.
    this->applied(site, *b, index);
    site.touched(*this);
    return SYNC_RET_OK;
}

// ---- Bookings and recurring bookings

BuchList::BuchList(std::function<Books*()> books, bool recurring)
    : BookkeepingList(std::move(books)), recurring_(recurring)
{
}

uint32_t BuchList::command() const { return recurring_ ? SYNC_REGEL : SYNC_BUCHUNGEN; }

QString BuchList::title() const
{
    return recurring_ ? QStringLiteral("Regelmäßige Buchungen") : QStringLiteral("Buchungen");
}

BookkeepingList::Texts BuchList::texts() const
{
    return {QStringLiteral("buch"), QStringLiteral("Buchungen"), QStringLiteral("Buchungs-Dialog is open")};
}

// recurring_ picks one of two stores in the same Books, which is how one class serves both
// commands.
TableStore& BuchList::table(Books& books) const { return books.list(recurring_); }

QString BuchList::label(Books& books, int index) const
{
    const BookingStore& l = books.list(recurring_);
    return recurring_ ? regelSyncLabel(l.dict(index)) : buchSyncLabel(*l.record(index));
}

bool BuchList::take(const Dict& received, uint32_t link, QString* why)
{
    // Assigned on every call, so a refused record also clears what an earlier block left and
    // apply() then answers -1 instead of writing old data.
    taken_ = receivedBuchRecord(received.find(KEY("StructData")), link, received, why);
    return taken_.has_value();
}

int BuchList::apply(Books& books, int index, const Dict& received)
{
    return taken_ ? applyReceivedBuch(books.list(recurring_), index, *taken_, received) : -1;
}

QString BuchList::overwrittenLine(Books& books, int index) const
{
    return overwrittenBuchLine(books.list(recurring_), index);
}

void BuchList::applied(SyncSite& site, Books& books, int index)
{
    BookingStore& l = books.list(recurring_);
    // Stands ahead of the return for recurring bookings, so a record arriving in either list
    // clears it.
    books.ctx().saldoInOrder = false;
    // The booking's calendar event follows what arrived (most bookings have none and never had one).
    Dict d = l.dict(index);
    // IcalId alone is enough: a booking that lost its reminder still has an event to bring up to
    // date. a.start then keeps its default value.
    if (d.contains(KEY("RemindTime")) || d.contains(KEY("IcalId"))) {
        CalendarBridge::Appointment a;
        a.title = dicString(d, KEY("Name"));
        if (d.contains(KEY("RemindTime"))) a.start = dicDate(d, KEY("RemindTime"));
        a.calendar = dicString(site.host().settings(), KEY("IcalCalendar"));
        a.idKey = KEY("IcalId");
        a.commit = true;
        const bool hadEvent = d.contains(KEY("IcalId"));
        // Marked as changed only when this call gave the booking its first IcalId, so that the new
        // id travels to the other stations. If the id was there before, nothing is marked and
        // stations do not keep sending the record back and forth.
        if (calendarBridge().saveAppointment(d, a) && !hadEvent && d.contains(KEY("IcalId"))) l.markBuchChanged(index);
    }
    if (recurring_) return;
    startBuchResort(books);
    // index is still right here, because the sort just started is a delayed one.
    const QString duplicate = duplicateBuchLine(l, index);
    if (!duplicate.isEmpty()) site.host().errorLine(duplicate, true);
}

// ---- Accounts

KontoList::KontoList(std::function<Books*()> books) : BookkeepingList(std::move(books)) {}

uint32_t KontoList::command() const { return SYNC_KONTEN; }

QString KontoList::title() const { return QStringLiteral("Konten"); }

BookkeepingList::Texts KontoList::texts() const
{
    return {QStringLiteral("konto"), QStringLiteral("Konten"), QStringLiteral("Konto-Dialog is open")};
}

TableStore& KontoList::table(Books& books) const { return books.konten(); }

QString KontoList::label(Books& books, int index) const { return kontoSyncLabel(*books.konten().record(index)); }

bool KontoList::take(const Dict& received, uint32_t link, QString* why)
{
    // As in BuchList, a refusal empties taken_, so no account from an earlier block can be
    // applied.
    taken_ = receivedKontoRecord(received.find(KEY("StructData")), link, received, why);
    return taken_.has_value();
}

int KontoList::apply(Books& books, int index, const Dict& received)
{
    return taken_ ? applyReceivedKonto(books, index, *taken_, received) : -1;
}

QString KontoList::overwrittenLine(Books& books, int index) const { return overwrittenKontoLine(books, index); }

void KontoList::applied(SyncSite& site, Books& books, int index)
{
    SyncHost& host = site.host();
    // Looked up while index still points at the received account; applyKontoOrder() below may move
    // it.
    const QString duplicate = duplicateKontoLine(books, index);
    if (!duplicate.isEmpty()) host.errorLine(duplicate, true);
    const Dict d = books.konten().dict(index);
    // Skipped on a machine that is alone (station 0). A missing, empty or non-array "Order" leaves
    // the chart as it is.
    if (ClientList(host).station() > 0)
        if (const Value* order = d.find(KEY("Order")); order && order->isArray() && !order->toArray().isEmpty())
            applyKontoOrder(books, order->toArray());
}

// ---- Account groups

ProfitList::ProfitList(std::function<Books*()> books) : BookkeepingList(std::move(books)) {}

uint32_t ProfitList::command() const { return SYNC_PROFIT; }

QString ProfitList::title() const { return QStringLiteral("Kontengruppen"); }

BookkeepingList::Texts ProfitList::texts() const
{
    return {QStringLiteral("profit"), QStringLiteral("Kontengruppen"), QStringLiteral("Kontengruppe-Dialog is open")};
}

TableStore& ProfitList::table(Books& books) const { return books.gruppen(); }

QString ProfitList::label(Books& books, int index) const { return profitSyncLabel(*books.gruppen().record(index)); }

bool ProfitList::take(const Dict& received, uint32_t link, QString* why)
{
    taken_ = receivedProfitRecord(received.find(KEY("StructData")), link, received, why);
    return taken_.has_value();
}

int ProfitList::apply(Books& books, int index, const Dict& received)
{
    // Gets the whole Books and not just the group table, unlike the call for bookings; -1 without
    // a taken record makes receive() answer SYNC_RET_NO_ACK.
    return taken_ ? applyReceivedProfit(books, index, *taken_, received) : -1;
}

QString ProfitList::overwrittenLine(Books& books, int index) const { return overwrittenProfitLine(books, index); }

void ProfitList::applied(SyncSite& site, Books& books, int index)
{
    // Runs after the record is in place, so the number is compared with the groups as they now
    // stand; a duplicate is reported, not undone.
    const QString duplicate = duplicateProfitLine(books, index);
    if (!duplicate.isEmpty()) site.host().errorLine(duplicate, true);
}

// ---- Depreciation entries

AfaList::AfaList(std::function<Books*()> books) : BookkeepingList(std::move(books)) {}

uint32_t AfaList::command() const { return SYNC_AFA; }

QString AfaList::title() const { return QStringLiteral("AfA"); }

BookkeepingList::Texts AfaList::texts() const
{
    return {QStringLiteral("afa"), QStringLiteral("AfA"), QStringLiteral("AfA-Dialog is open")};
}

TableStore& AfaList::table(Books& books) const { return books.afa(); }

// Built from the dictionary, where accounts and groups use the fixed-size record.
QString AfaList::label(Books& books, int index) const { return afaSyncLabel(books.afa().dict(index)); }

bool AfaList::take(const Dict& received, uint32_t link, QString* why)
{
    // Keeps the checked entry for apply(), or nothing together with a reason in why, which
    // receive() logs.
    taken_ = receivedAfaRecord(received.find(KEY("StructData")), link, received, why);
    return taken_.has_value();
}

int AfaList::apply(Books& books, int index, const Dict& received)
{
    return taken_ ? applyReceivedAfa(books, index, *taken_, received) : -1;
}

QString AfaList::overwrittenLine(Books& books, int index) const { return overwrittenAfaLine(books, index); }

// Depreciation entries need no follow-up, but the base class declares this pure virtual and
// receive() calls it for every list.
void AfaList::applied(SyncSite&, Books&, int) {}
