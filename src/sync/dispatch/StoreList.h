#pragma once
#include "sync/dispatch/SyncList.h"
#include "core/values/Values.h"

#include <functional>

class DictStore;

// A list of record dictionaries that travels through its store: persons,
// articles, groups, payment methods and the shared setting lists. Its sender
// sends the pending records of one pass (the store prepares each with
// preTrans); its receiver follows the receive contract:
//   1. the block's "FileId" must be that of the list's data file (else 6);
//   2. an acknowledgement (result in the low bits) with result 1 removes the
//      copy it answers exactly; any acknowledgement answers 3;
//   3. a list held back by a modal pick list answers 5;
//   4. the content must be a record dictionary whose "Link" is the block's
//      recId; anything else is refused with a line in the message window and
//      answered 3 (never applied);
//   5. against a local copy that is still pending, the later change wins, and
//      equal times go to the higher station, the same way on both machines
//      (the local copy wins: 4); a local change that loses is reported;
//   6. the received record replaces the local one in place (its working keys,
//      such as the open dialog's mark, stay: an open dialog works on a copy and
//      asks before it overwrites a newer version), or is appended with its own
//      Link; it loses "ChangeSet" and "SyncArray", the list is marked changed,
//      and on the server it is queued for every other client;
//   7. an order record ("Order") of a list with a shared order puts the list in that order;
//   8. postTrans of the store, then 1.
// The list is redisplayed once after a burst of received records.
class StoreList : public SyncList {
public:
    struct Setup {
        uint32_t command = 0;
        Group group = Group::Persons;
        QString title;
        std::function<DictStore*()> store;  // the list's store of the running company
        std::function<Dict()> root;         // the root dictionary of its data file ("FileId")
        // The record's name in messages; "Name" when none is given.
        std::function<QString(const Dict&)> name;
    };
    explicit StoreList(Setup setup);

    uint32_t command() const override { return setup_.command; }
    Group group() const override { return setup_.group; }
    QString title() const override { return setup_.title; }
    RecordStore* store() override;
    uint32_t fileId() override;

    int sendPass(SyncSite& site, bool deletedPass) override;
    int receive(SyncSite& site, SyncConnection& from, const SyncBlockHeader& header, const QByteArray& content,
                uint32_t payloadDigest) override;

private:
    QString nameOf(const Dict& record) const;
    void applyOrder(DictStore& store, const Array& order);

    Setup setup_;
};
