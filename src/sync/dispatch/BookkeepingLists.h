#pragma once
#include "bookkeeping/records/AfaRecord.h"
#include "bookkeeping/records/BuchRecord.h"
#include "bookkeeping/records/KontoRecord.h"
#include "bookkeeping/records/ProfitRecord.h"
#include "core/values/Values.h"
#include "sync/dispatch/SyncList.h"

#include <functional>
#include <optional>

class Books;
class TableStore;

// The bookkeeping's lists as they travel: each record as its fixed-size bytes
// under "StructData" inside its archived dictionary. The bookings
// (SYNC_BUCHUNGEN) and the recurring bookings (SYNC_REGEL) share one receiver;
// the accounts (SYNC_KONTEN), the account groups (SYNC_PROFIT) and the
// depreciation entries (SYNC_AFA) have their own. Each sender sends the pending records of one pass (a record whose
// dialog is open waits); each receiver keeps the receive contract of every
// list (see StoreList):
//   1. another command: 3; a block of another bookkeeping file: 6;
//   2. an acknowledgement with result 1 removes the copy it answers; any
//      acknowledgement answers 3 and never creates a record;
//   3. the content must be a dictionary with record bytes of the block's Link
//      and of sane values; anything else is refused with a line in the message
//      window and answered 3;
//   4. a record open in its dialog here: 5 (the sender tries again later);
//   5. against a local copy that is still pending the conflict rule of every
//      list decides (the local copy wins: 4); a local change that loses is
//      reported;
//   6. the record takes the local one's place (keeping what belongs to this
//      machine: display column, mark, dictionary index, for accounts and
//      groups the user's order) or is appended with its own Link; on the
//      server it is queued for every other client; numbers given here as well
//      are reported in red;
//   7. bookings: the journal is sorted again a second after the last of a
//      burst, and a booking's calendar event is brought up to date; accounts:
//      an order carrier ("Order") puts the chart in the sender's order.
class BookkeepingList : public SyncList {
public:
    // books: the bookkeeping of the running company (null while there is none).
    explicit BookkeepingList(std::function<Books*()> books);

    Group group() const override { return Group::Bookkeeping; }
    RecordStore* store() override;
    uint32_t fileId() override;

    int sendPass(SyncSite& site, bool deletedPass) override;
    int receive(SyncSite& site, SyncConnection& from, const SyncBlockHeader& header, const QByteArray& content,
                uint32_t payloadDigest) override;

protected:
    struct Texts {
        QString function;    // the receive function's name in the log ("buch")
        QString fileLabel;   // the file in the wrong-file log ("Buchungen")
        QString dialogOpen;  // the log line of a record held by its dialog
    };
    virtual Texts texts() const = 0;
    virtual TableStore& table(Books& books) const = 0;
    virtual QString label(Books& books, int index) const = 0;
    // Checks the received bytes and keeps them for apply().
    virtual bool take(const Dict& received, uint32_t link, QString* why) = 0;
    // Applies what take() kept; the record's index or -1.
    virtual int apply(Books& books, int index, const Dict& received) = 0;
    virtual QString overwrittenLine(Books& books, int index) const = 0;
    // What follows an applied record: the duplicate-number line, re-sorts, the order.
    virtual void applied(SyncSite& site, Books& books, int index) = 0;

    Books* books() const { return books_ ? books_() : nullptr; }

private:
    std::function<Books*()> books_;
};

// Bookings, or with recurring the recurring bookings.
class BuchList : public BookkeepingList {
public:
    BuchList(std::function<Books*()> books, bool recurring);
    uint32_t command() const override;
    QString title() const override;

protected:
    Texts texts() const override;
    TableStore& table(Books& books) const override;
    QString label(Books& books, int index) const override;
    bool take(const Dict& received, uint32_t link, QString* why) override;
    int apply(Books& books, int index, const Dict& received) override;
    QString overwrittenLine(Books& books, int index) const override;
    void applied(SyncSite& site, Books& books, int index) override;

private:
    bool recurring_;
    std::optional<BuchRecord> taken_;
};

// The chart of accounts.
class KontoList : public BookkeepingList {
public:
    explicit KontoList(std::function<Books*()> books);
    uint32_t command() const override;
    QString title() const override;

protected:
    Texts texts() const override;
    TableStore& table(Books& books) const override;
    QString label(Books& books, int index) const override;
    bool take(const Dict& received, uint32_t link, QString* why) override;
    int apply(Books& books, int index, const Dict& received) override;
    QString overwrittenLine(Books& books, int index) const override;
    void applied(SyncSite& site, Books& books, int index) override;

private:
    std::optional<KontoRecord> taken_;
};

// The account groups.
class ProfitList : public BookkeepingList {
public:
    explicit ProfitList(std::function<Books*()> books);
    uint32_t command() const override;
    QString title() const override;

protected:
    Texts texts() const override;
    TableStore& table(Books& books) const override;
    QString label(Books& books, int index) const override;
    bool take(const Dict& received, uint32_t link, QString* why) override;
    int apply(Books& books, int index, const Dict& received) override;
    QString overwrittenLine(Books& books, int index) const override;
    void applied(SyncSite& site, Books& books, int index) override;

private:
    std::optional<ProfitRecord> taken_;
};

// The depreciation entries.
class AfaList : public BookkeepingList {
public:
    explicit AfaList(std::function<Books*()> books);
    uint32_t command() const override;
    QString title() const override;

protected:
    Texts texts() const override;
    TableStore& table(Books& books) const override;
    QString label(Books& books, int index) const override;
    bool take(const Dict& received, uint32_t link, QString* why) override;
    int apply(Books& books, int index, const Dict& received) override;
    QString overwrittenLine(Books& books, int index) const override;
    void applied(SyncSite& site, Books& books, int index) override;

private:
    std::optional<AfaRecord> taken_;
};
