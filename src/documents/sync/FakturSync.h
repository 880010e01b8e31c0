#pragma once
#include "core/values/Values.h"
#include "documents/store/FaktRecord.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

class Documents;

// What the documents do with a document another machine sent: the pair of
// its 256 record bytes ("StructData" inside the archived dictionary) and its
// dictionary. The synchronisation carries the blocks and keeps the receive
// contract (file, acknowledgement, conflict); these functions check and apply
// what arrived and keep the table sorted afterwards.

// The name of a document in the sync's messages: "F<number>/<year modulo 100>".
QString fakturSyncLabel(const FaktRecord& rec);

// The record bytes a partner sent, checked before anything uses them: exactly
// one FaktRecord, of the Link the block names, of a kind the program has.
// The mark, the display column and the dictionary index are this machine's
// and are cleared; the deleted bit follows the dictionary's "Deleted". None,
// with the reason, when the bytes do not fit.
std::optional<FaktRecord> receivedFaktRecord(const Value* structData, uint32_t link, const Dict& dictionary,
                                             QString* why);

// Applies a received document at `index` (its place in the table and the
// identity of its dictionary stay, so whoever holds it by Link sees the new
// state), or appends it with its own Link when index is -1. The sender's
// working keys and sync state are dropped; the document is "Changed", its
// mark cleared, the list marked changed, its reminder and begin and end dates
// brought up to date. Answers its index, -1 when it could not be appended.
int applyReceivedFaktur(Documents& docs, int index, const FaktRecord& rec, const Dict& received);

// The red lines about numbers another machine gave as well: the document
// number within the document's year, the invoice number within the year of
// its invoice date (its credit-note date when it has none). None for a
// deleted document.
QStringList duplicateNumberWarnings(Documents& docs, int index);

// The message of a local change that a newer received document overwrote.
QString overwrittenFakturLine(Documents& docs, int index);

// Whether the document's kind reserves or orders articles (orders, order
// confirmations, purchase orders).
bool countsForOrders(const FaktRecord& rec);

// The deferred re-sort: every received document starts the countdown again,
// so that a burst is sorted once, a second after its last document. With
// orders among them (ordersArrived) the articles' order figures are recounted
// then as well, once for the burst: a recount walks every open order.
constexpr int64_t faktResortDelay_ms = 1000;
void startFakturResort(Documents& docs, bool ordersArrived = false);
// Called by the 0.25 s tick: counts down (not while the header dialog is
// open); when the time is up the order figures are recounted where orders
// arrived and the table is sorted by its sort code.
void fakturSortTimer(Documents& docs);
