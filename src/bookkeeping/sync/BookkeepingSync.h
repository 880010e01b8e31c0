#pragma once
#include "bookkeeping/records/AfaRecord.h"
#include "bookkeeping/records/BuchRecord.h"
#include "bookkeeping/records/KontoRecord.h"
#include "bookkeeping/records/ProfitRecord.h"
#include "core/values/Values.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Books;
class BookingStore;

// What the bookkeeping does with a booking, recurring booking, account,
// account group or depreciation entry another machine sent: the record's fixed-size bytes
// ("StructData" inside the archived dictionary) and its dictionary. The
// synchronisation carries the blocks and keeps the receive contract (file,
// acknowledgement, conflict); these functions check and apply what arrived.
//
// Received bytes are outside input: they are taken only when they have the
// record's size, name the Link of the block and hold values the bookkeeping
// can work with. What belongs to this machine (the display column, the mark,
// the dictionary index, for accounts and groups the user's order) is never
// taken from them.

// The names of the records in the sync's messages.
QString buchSyncLabel(const BuchRecord& rec);   // "B<number>/<year modulo 100>"
QString regelSyncLabel(const Dict& rule);       // "Rgl<name>"
QString kontoSyncLabel(const KontoRecord& rec); // "Kto<number>"
QString profitSyncLabel(const ProfitRecord& rec); // "Prf<number>"
QString afaSyncLabel(const Dict& entry);          // "AfA<name>"

// The checked record, or none with the reason in *why.
std::optional<BuchRecord> receivedBuchRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                             QString* why);
std::optional<KontoRecord> receivedKontoRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                               QString* why);
std::optional<ProfitRecord> receivedProfitRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                                 QString* why);
std::optional<AfaRecord> receivedAfaRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                           QString* why);

// Applies a received record at `index` (its place and the identity of its
// dictionary stay, so whoever holds it sees the new state), or appends it with
// its own Link when index is -1. The sender's working keys and sync state are
// dropped; the record is "Changed", its mark cleared, the list marked changed.
// Answers its index, -1 when it could not be appended.
int applyReceivedBuch(BookingStore& list, int index, const BuchRecord& rec, const Dict& received);
int applyReceivedKonto(Books& books, int index, const KontoRecord& rec, const Dict& received);
int applyReceivedProfit(Books& books, int index, const ProfitRecord& rec, const Dict& received);
int applyReceivedAfa(Books& books, int index, const AfaRecord& rec, const Dict& received);

// The message of a local change that a newer received record overwrote.
QString overwrittenBuchLine(const BookingStore& list, int index);
QString overwrittenKontoLine(const Books& books, int index);
QString overwrittenProfitLine(const Books& books, int index);
QString overwrittenAfaLine(const Books& books, int index);

// The red line about a number another machine gave as well; empty when the
// record is deleted or no other record not deleted has its number.
QString duplicateBuchLine(const BookingStore& list, int index);
QString duplicateKontoLine(const Books& books, int index);
QString duplicateProfitLine(const Books& books, int index);

// The chart's order as another machine's order carrier names it ("Order": the
// Links in their order): the accounts are put in that order as far as both
// reach, and the user's order is numbered again. Answers whether any moved.
bool applyKontoOrder(Books& books, const Array& order);

// The deferred re-sort of the journal: every received booking starts the
// countdown again, so that a burst is sorted once, a second after its last.
constexpr int64_t buchResortDelay_ms = 1000;
void startBuchResort(Books& books);
