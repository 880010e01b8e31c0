#pragma once
#include "sync/block/SyncBlock.h"
#include "sync/tracking/PendingIndex.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class RecordStore;
class SyncConnection;
class SyncHost;
class SyncSite;

// One list that travels between the machines under its own command: its
// pending records, its sender for one pass and its receive function, which
// follows the receive contract (see StoreList). The pass sends the lists in
// the order of their groups.
class SyncList {
public:
    enum class Group { Bookkeeping, Persons, Articles, Documents };

    virtual ~SyncList() = default;
    virtual uint32_t command() const = 0;
    virtual Group group() const = 0;
    // The list's name in the messages of the receiver ("Personen", "Zahlarten", ...).
    virtual QString title() const = 0;
    // The store of its records; null while its module has none.
    virtual RecordStore* store() = 0;
    // "FileId" of the data file the list belongs to.
    virtual uint32_t fileId() = 0;

    // Sends the pending records of one pass (the deleted ones, or the others
    // and the copies due again); answers the number sent.
    virtual int sendPass(SyncSite& site, bool deletedPass) = 0;
    // A data block or an acknowledgement of this list from a partner; answers the SyncResult.
    virtual int receive(SyncSite& site, SyncConnection& from, const SyncBlockHeader& header,
                        const QByteArray& content, uint32_t payloadDigest) = 0;

    PendingIndex& pending() { return pending_; }

protected:
    // The records a pass holds back (Link, deleted), put back in the queue when it ends.
    using HeldRecords = std::vector<std::pair<Link, bool>>;
    // One pass over the pending records: those queued for this pass, each once,
    // then in the ordinary pass those due again; handle() sends one and
    // answers false to end the pass. The held records go back afterwards.
    void walkPending(SyncSite& site, bool deletedPass, const std::function<bool(Link)>& handle, const HeldRecords& held);
    // A partner's acknowledgement (result) of the record at index: an OK counts
    // the partner off its pending keys, also while the record's dialog is open;
    // one for a record gone meanwhile changes nothing. Answers SYNC_RET_NO_ACK.
    int acknowledge(SyncHost& host, RecordStore& store, int index, int64_t station, const SyncBlockHeader& header,
                    const QByteArray& content, uint32_t result);

private:
    PendingIndex pending_;
};
