#pragma once
#include "sync/dispatch/SyncList.h"

#include <functional>

class Documents;

// The documents as they travel: each as its 256 record bytes under
// "StructData" inside its archived dictionary, under SYNC_FAKTUR. Its sender
// sends the pending documents of one pass (a document whose window is open
// waits, unless it is to be sent in any case: "SyncAlways"); its receiver
// keeps the receive contract of every list (see StoreList):
//   1. another command: 3; a block of another documents file: 6;
//   2. an acknowledgement with result 1 removes the copy it answers; any
//      acknowledgement answers 3;
//   3. the content must be a document dictionary with record bytes of the
//      block's Link (checked: size, Link, kind); anything else is refused with
//      a line in the message window and answered 3;
//   4. a document open in its window here: 5 (the sender tries again later);
//   5. against a local copy that is still pending the conflict rule of every
//      list decides (the local copy wins: 4); a local change that loses is
//      reported;
//   6. the document takes the local one's place or is appended with its own
//      Link; on the server it is queued for every other client; documents
//      numbered here as well are reported; the table is sorted again a second
//      after the last of a burst, and the order figures of the articles are
//      recounted then when an order came.
class FakturList : public SyncList {
public:
    // docs: the documents of the running company (null while there are none).
    explicit FakturList(std::function<Documents*()> docs);

    uint32_t command() const override;
    Group group() const override { return Group::Documents; }
    QString title() const override;
    RecordStore* store() override;
    uint32_t fileId() override;

    int sendPass(SyncSite& site, bool deletedPass) override;
    int receive(SyncSite& site, SyncConnection& from, const SyncBlockHeader& header, const QByteArray& content,
                uint32_t payloadDigest) override;

private:
    std::function<Documents*()> docs_;
};
