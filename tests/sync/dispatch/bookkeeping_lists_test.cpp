// Bookings, recurring bookings, accounts and account groups between machines
// in one process. The bookkeeping's tables are the program's, so each machine
// keeps its own and puts them in place while it acts.
#include "sync/SyncFixture.h"
#include "sync/block/SerialTime.h"
#include "sync/dispatch/BookkeepingLists.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/file/BuchModule.h"
#include "bookkeeping/sync/BookkeepingSync.h"
#include "contacts/neighbours/CalendarBridge.h"
#include "core/archive/KeyedArchiveWriter.h"
#include "core/tables/RecordHead.h"
#include "core/tables/RecordLists.h"

#include <gtest/gtest.h>
#include <array>
#include <map>

namespace {
// Set in the books of each machine here, so their blocks are accepted by one another. The tests
// send 0x9999 to play another bookkeeping file, and the log writes both numbers in hex.
constexpr int64_t buchFileId = 0x4242;
// The position in this array is also the position in Machine::tables, so both need the same length
// and the order may not differ between saving and loading.
constexpr std::array<ListKind, 5> bookTables{ListBuch, ListRegel, ListKonto, ListProfit, ListAfa};

// Gives every record it is asked about an event of its own.
class RecordingCalendar : public CalendarBridge {
public:
    // Notes the request before it looks for an existing id, so asked also shows requests that
    // changed nothing. The new id is numbered by the requests so far: the first gives "ev-1". True
    // means the record was changed here.
    bool saveAppointment(Dict& record, const Appointment& a) override
    {
        asked << a.title + "@" + a.calendar;
        if (record.contains(a.idKey)) return false;
        dicSetString(record, a.idKey, QStringLiteral("ev-%1").arg(asked.size()));
        return true;
    }
    QStringList asked;
};

// Only one machine's tables are in place at a time, and current_ says whose. Code that touches a
// machine's books has to call act for it first, otherwise it works on the tables of whichever
// machine acted last.
class BookkeepingSync : public SyncNetwork {
protected:
    struct Machine {
        std::unique_ptr<BuchModule> module;
        // The table headers while another machine acts. For the current machine this copy is out
        // of date, and the valid headers are those in recordList.
        std::array<RecordListHeader, 5> tables{};
    };

    void SetUp() override
    {
        SyncNetwork::SetUp();
        clearRecordLists();
        addMachine(1);
        addMachine(2);
    }
    void TearDown() override
    {
        // Each module is taken down with its own tables in place, since its stores work on the
        // program's tables and would otherwise clean up those of another machine.
        for (auto& [s, m] : machines_) {
            switchTables(s);
            m.module.reset();
        }
        machines_.clear();
        current_ = nullptr;
        SyncNetwork::TearDown();
        clearRecordLists();
    }
    // Being virtual, this also switches the tables when the base class acts for a station while it
    // moves blocks, not just when a test asks for it.
    void act(Station& s) override
    {
        SyncNetwork::act(s);
        switchTables(&s);
    }
    // Copies the headers out for the machine that leaves and in for the one that comes, in this
    // order, because both use the same program tables. With null the current machine is saved and
    // nothing is loaded. A station that has no entry in machines_ is skipped on either side.
    void switchTables(Station* s)
    {
        if (current_ == s) return;
        if (auto it = machines_.find(current_); it != machines_.end())
            for (size_t i = 0; i < bookTables.size(); ++i) it->second.tables[i] = recordList(bookTables[i]);
        if (auto it = machines_.find(s); it != machines_.end())
            for (size_t i = 0; i < bookTables.size(); ++i) recordList(bookTables[i]) = it->second.tables[i];
        current_ = s;
    }
    Station& addMachine(int64_t no)
    {
        Station& s = addStation(no);
        // Saves the headers of the machine acting so far before setUp below changes the program's
        // tables. Without this an earlier machine would lose its records as soon as another is
        // added.
        switchTables(nullptr);
        Machine& m = machines_[&s];
        m.module = std::make_unique<BuchModule>();
        m.module->setUp();
        // A Dict shares its contents when copied, so setting a value in this local one changes the
        // root of the books. The tests rely on the same when they edit a record's dictionary.
        Dict root = m.module->books().root();
        root.set(KEY("FileId"), Value::int64(buchFileId));
        // Set directly and not through switchTables, which would load the still empty headers of
        // the new entry over the tables setUp has just made.
        current_ = &s;
        // The lists do not own the books. The pointer holds as long as the module in machines_
        // lives, so no list may be used after its module is reset.
        Books* raw = &m.module->books();
        auto books = [raw] { return raw; };
        // The order of these calls is the order in which a pass sends: groups and accounts before
        // the bookings that use them. The flag of BuchList chooses between the bookings (false)
        // and the recurring ones (true).
        s.site->addList(std::make_unique<ProfitList>(books));
        s.site->addList(std::make_unique<KontoList>(books));
        s.site->addList(std::make_unique<BuchList>(books, false));
        s.site->addList(std::make_unique<BuchList>(books, true));
        s.site->addList(std::make_unique<AfaList>(books));
        return s;
    }
    // Two fresh machines.
    void restart()
    {
        // The stations go before the modules, because the lists in their sites point into the
        // books that the modules own.
        stations.clear();
        links.clear();
        // The stations are gone by now, so s may serve only as a key to compare and look up, which
        // is all switchTables does with it. It must not be followed.
        for (auto& [s, m] : machines_) {
            switchTables(s);
            m.module.reset();
        }
        machines_.clear();
        // A new station may get the address of an old one. A pointer left here would then make
        // switchTables believe that its tables are already in place.
        current_ = nullptr;
        clearRecordLists();
        addMachine(1);
        addMachine(2);
    }
    // Does not switch the tables, so the caller has to act for the station first. A station added
    // without addMachine has no entry, and at throws.
    Books& books(Station& s) { return machines_.at(&s).module->books(); }
    BookingStore& journal(Station& s) { return books(s).bookings(); }
    SyncList& list(Station& s, uint32_t command) { return *s.site->listForCommand(command); }

    // A new booking of the machine with its number, marked changed.
    Link newBooking(Station& s, const QString& name, int32_t nr, uint16_t date, int64_t cents = 1190)
    {
        act(s);
        BuchRecord r{};
        r.date = date;
        r.wert_brutto = cents;
        r.b_bit = buchEuro;
        Dict d;
        dicSetString(d, KEY("Name"), name);
        const int i = journal(s).newBuchRecord(&r, &d, true);
        // The record is created without a number and gets it here through the store, not by a
        // write to the field.
        journal(s).setBuchNr(i, nr);
        // The Link and not the index is handed out: sorting moves the records, and the Link still
        // finds them afterwards.
        return journal(s).linkAt(i);
    }
    Link newRule(Station& s, const QString& name)
    {
        act(s);
        // A recurring booking uses the same record type as a booking. It differs by its interval
        // and by the store it is kept in.
        BuchRecord r{};
        r.interval = 1;
        Dict d;
        dicSetString(d, KEY("Name"), name);
        const int i = books(s).rules().newBuchRecord(&r, &d, true);
        return books(s).rules().linkAt(i);
    }
    Link newKonto(Station& s, const QString& name, int32_t nr)
    {
        act(s);
        KontoRecord r{};
        r.datev_nr = nr;
        // Positions count from 1, so the new account goes to the end: with two accounts present it
        // gets 3.
        r.listPosition = int16_t(books(s).konten().count() + 1);
        Dict d;
        dicSetString(d, KEY("Name"), name);
        const int i = books(s).konten().newKontoEntry(&r, &d, true);
        return books(s).konten().linkAt(i);
    }
    Link newGruppe(Station& s, const QString& name, int32_t nr)
    {
        act(s);
        ProfitRecord r{};
        r.nr = nr;
        Dict d;
        dicSetString(d, KEY("Name"), name);
        const int i = books(s).gruppen().newProfitEntry(&r, &d, true);
        return books(s).gruppen().linkAt(i);
    }
    // A depreciation entry of the machine, marked changed.
    Link newAfa(Station& s, const QString& name, int64_t netto)
    {
        act(s);
        AfaStore& a = books(s).afa();
        const int i = a.newAfaRecord(nullptr, nullptr, true);
        // The values are written into the record after it was created, so the entry is marked
        // again below, once record and dictionary are complete.
        a.record(i)->nettopreis = netto;
        a.record(i)->jahre = 5;
        Dict d = a.dict(i);
        dicSetString(d, KEY("Name"), name);
        a.markAfaChanged(i);
        return a.linkAt(i);
    }
    // The entry must exist, as a missing Link gives a negative index. afaName below is the one to
    // ask when it may be missing.
    Dict afaDict(Station& s, Link link) { return books(s).afa().dict(books(s).afa().indexOfLink(link)); }
    QString afaName(Station& s, Link link)
    {
        const int i = books(s).afa().indexOfLink(link);
        // A name no entry has, so a failed comparison says that the record is missing instead of
        // reading at a negative index.
        return i < 0 ? QStringLiteral("<fehlt>") : dicString(books(s).afa().dict(i), KEY("Name"));
    }
    static QByteArray afaBytes(int32_t link, int64_t netto, int jahre = 3)
    {
        // Fields not set below are zero. The defaults describe a sound entry, so a test spoils one
        // value at a time: another link, or years outside the range.
        AfaRecord r{};
        r.afaLink = link;
        r.nettopreis = netto;
        r.jahre = jahre;
        r.mwst = 1900;
        r.kaufdatum = 9000;
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    }
    static int indexIn(const RecordStore& l, Link link) { return l.indexOfLink(link); }
    int bookingIndex(Station& s, Link link) { return indexIn(journal(s), link); }
    // Like afaDict it needs an existing booking. The result shares its contents with the store, so
    // setting a key in it edits the booking, but does not mark it as changed.
    Dict bookingDict(Station& s, Link link) { return journal(s).dict(bookingIndex(s, link)); }
    QString bookingName(Station& s, Link link)
    {
        const int i = bookingIndex(s, link);
        return i < 0 ? QStringLiteral("<fehlt>") : dicString(journal(s).dict(i), KEY("Name"));
    }
    void renameBooking(Station& s, Link link, const QString& name)
    {
        act(s);
        Dict d = bookingDict(s, link);
        dicSetString(d, KEY("Name"), name);
        // Writing to the dictionary alone would not send anything. This call makes the booking
        // pending for the other machines.
        journal(s).markBuchChanged(bookingIndex(s, link));
    }
    // A record's bytes without what belongs to the machine that holds them.
    template <class R>
    static QByteArray sharedBytes(const R& rec)
    {
        // Works on a copy, so the stored record keeps its values. Cleared are the display column,
        // the mark and the dictionary index. An account's listPosition stays in, although it too
        // is local, so accounts compare equal only when they stand at the same place on both
        // machines.
        R c = rec;
        c.disp = 0;
        c.bit = uint16_t(c.bit & ~recordMark);
        // The index has another name in each record type, so the choice has to be made while
        // compiling: the other branches would not compile for R.
        if constexpr (std::is_same_v<R, BuchRecord>) c.dicIdx = 0;
        if constexpr (std::is_same_v<R, KontoRecord>) c.kDicIdx = 0;
        if constexpr (std::is_same_v<R, ProfitRecord>) c.pDicIdx = 0;
        if constexpr (std::is_same_v<R, AfaRecord>) c.aDicIdx = 0;
        return QByteArray(reinterpret_cast<const char*>(&c), sizeof c);
    }
    // Acts for one machine after the other and leaves the last one looked at in place. The map is
    // ordered by address, so which one that is cannot be told: a test that goes on reading books
    // has to act again.
    bool pendingAnywhere()
    {
        for (auto& [s, m] : machines_) {
            act(*s);
            Books& b = m.module->books();
            for (RecordStore* l :
                 std::initializer_list<RecordStore*>{&b.bookings(), &b.rules(), &b.konten(), &b.gruppen(), &b.afa()})
                for (int i = 0; i < l->count(); ++i)
                    if (hasSyncPending(l->dict(i))) return true;
        }
        return false;
    }
    // A block of the list straight into the server's receiver.
    int receiveOnServer(uint32_t bef, Link link, const QByteArray& content, uint32_t fileId = buchFileId,
                        uint32_t changetime = 0)
    {
        SyncBlockHeader h;
        h.bef = bef;
        h.recId = uint32_t(link);
        h.fileId = fileId;
        h.changetime = changetime;
        h.sendtime = low32(client().host.localSecondsNow());
        // The server stays in place after the call, so a test can read its books directly
        // afterwards.
        act(server());
        // An acknowledgement carries its result within bef, as in SYNC_BUCHUNGEN + SYNC_RET_OK.
        // commandOf gives the command without it, which finds the list, while the header keeps the
        // full value.
        return list(server(), commandOf(bef)).receive(*server().site, serverSide(), h, content, 0);
    }
    static QByteArray archive(const QByteArray& bytes, int64_t dictLink, const QString& name = "Fremd")
    {
        Dict d;
        // A dictLink of 0 leaves the Link out, and null bytes leave StructData out. That lets a
        // test send a dictionary without a record.
        if (dictLink) d.set(KEY("Link"), Value::int64(dictLink));
        dicSetString(d, KEY("Name"), name);
        if (!bytes.isNull()) d.set(KEY("StructData"), Value(bytes));
        return writeKeyedArchive(Value(d));
    }
    static uint16_t day(int y, int m, int d) { return uint16_t(dayNumberOfQDate(QDate(y, m, d))); }

    std::map<Station*, Machine> machines_;
    // The machine whose tables are in place, or null when none has been put there.
    Station* current_ = nullptr;
};
} // namespace

TEST_F(BookkeepingSync, AllFourListsTravelAsRecordAndDictionaryAndAreAcknowledged)
{
    join(server(), client());
    // Groups and accounts start at the server and bookings and rules at the client, so both
    // directions are covered.
    const Link gruppe = newGruppe(server(), "Bank", 10);
    const Link konto = newKonto(server(), "Girokonto", 1200);
    const Link buchung = newBooking(client(), "Miete März", 4, day(2025, 3, 1), 95000);
    const Link regel = newRule(client(), "Miete");
    settle();
    act(server());
    EXPECT_EQ(bookingName(server(), buchung), "Miete März");
    act(client());
    EXPECT_EQ(dicString(books(client()).gruppen().dict(indexIn(books(client()).gruppen(), gruppe)), KEY("Name")),
              "Bank");
    EXPECT_EQ(dicString(books(client()).konten().dict(indexIn(books(client()).konten(), konto)), KEY("Name")),
              "Girokonto");
    std::map<Station*, std::vector<QByteArray>> bytes;
    for (Station* s : {&server(), &client()}) {
        act(*s);
        Books& b = books(*s);
        const int bi = indexIn(b.bookings(), buchung), ri = indexIn(b.rules(), regel);
        const int ki = indexIn(b.konten(), konto), gi = indexIn(b.gruppen(), gruppe);
        ASSERT_GE(bi, 0);
        ASSERT_GE(ri, 0);
        ASSERT_GE(ki, 0);
        ASSERT_GE(gi, 0);
        // Copied while the machine acts: the record pointers lead into tables that belong to the
        // other machine after the next switch.
        bytes[s] = {sharedBytes(*b.bookings().record(bi)), sharedBytes(*b.rules().record(ri)),
                    sharedBytes(*b.konten().record(ki)), sharedBytes(*b.gruppen().record(gi))};
        // StructData carries the record's bytes inside the archive only. If it stayed in the
        // dictionary, an old copy of the record would be kept beside the real one.
        EXPECT_FALSE(b.bookings().dict(bi).contains(KEY("StructData")));
        EXPECT_EQ(b.bookings().record(bi)->dicIdx, bi) << "the record names its own dictionary";
        EXPECT_EQ(b.bookings().findBuchungByNr(4, false, -1, 2025), bi) << "the numbers know the received booking";
    }
    EXPECT_EQ(bytes[&server()], bytes[&client()]);
    EXPECT_FALSE(pendingAnywhere());
    // With the acknowledgements in, another pass finds nothing to send. A booking that bounced
    // between the machines would show here.
    EXPECT_EQ(pass(server()), 0);
    EXPECT_EQ(pass(client()), 0);
}

TEST_F(BookkeepingSync, TheListsGoFirstInThePassInTheirOrder)
{
    std::vector<uint32_t> order;
    // The list of persons belongs to the station already, yet the five added ones come before it.
    for (const auto& l : server().site->lists()) order.push_back(l->command());
    EXPECT_EQ(order,
              (std::vector<uint32_t>{SYNC_PROFIT, SYNC_KONTEN, SYNC_BUCHUNGEN, SYNC_REGEL, SYNC_AFA, SYNC_PERSONEN}));
}

TEST_F(BookkeepingSync, TheServerPassesABookingOnToItsOtherClientsButNotBack)
{
    Station& third = addMachine(3);
    join(server(), client());
    join(server(), third);
    const Link link = newBooking(client(), "Von Zwei", 1, day(2025, 1, 5));
    // A single pass instead of settle, so that the state between receiving and passing on can be
    // seen.
    pass(client());
    act(server());
    // ChangeSet names the stations that still have to get the booking. Of the three, 1 holds it
    // and 2 sent it, so 3 is left.
    EXPECT_EQ(bookingDict(server(), link).value(KEY("ChangeSet")).toIndexSet().toVector(),
              (std::vector<uint64_t>{3}));
    settle();
    act(third);
    EXPECT_EQ(bookingName(third, link), "Von Zwei");
    EXPECT_FALSE(pendingAnywhere());
}

TEST_F(BookkeepingSync, ARecordOpenInItsDialogIsHeldBackOnBothSides)
{
    join(server(), client());
    const Link link = newBooking(server(), "Alt", 1, day(2025, 2, 2));
    settle();
    // Open on the sender: not sent while it is open.
    renameBooking(server(), link, "Im Dialog");
    bookingDict(server(), link).set(KEY("OpenDialog"), Value::int64(1));
    // The rename made the booking pending, so the open dialog is the one reason for sending
    // nothing.
    EXPECT_EQ(pass(server()), 0);
    act(client());
    EXPECT_EQ(bookingName(client(), link), "Alt");
    act(server());
    bookingDict(server(), link).remove(KEY("OpenDialog"));
    // Open on the receiver: refused with 5, the sender keeps it and sends it again later.
    act(client());
    bookingDict(client(), link).set(KEY("OpenDialog"), Value::int64(1));
    // The pass counts what was sent and not what was accepted, so it is 1 although the client
    // refuses the booking.
    EXPECT_EQ(pass(server()), 1);
    EXPECT_EQ(bookingName(client(), link), "Alt");
    EXPECT_TRUE(client().host.logs.contains("Buchungs-Dialog is open"));
    act(server());
    EXPECT_TRUE(hasSyncPending(bookingDict(server(), link)));
    act(client());
    bookingDict(client(), link).remove(KEY("OpenDialog"));
    // Time passes before the next round, in which the refused booking goes out again.
    clock.advanceMs(20'000);
    settle();
    EXPECT_EQ(bookingName(client(), link), "Im Dialog");
    EXPECT_FALSE(pendingAnywhere());
}

TEST_F(BookkeepingSync, ABookingEditedOnBothMachinesEndsTheSameOnBoth)
{
    const QDateTime base(QDate(2026, 5, 4), QTime(9, 0));
    struct Case {
        const char* what;
        int serverSeconds, clientSeconds;
        const char* winner;
    };
    // The seconds are added to base: in the first row the server's edit is from 09:00:32 and the
    // client's from 09:00:30, so the server's name has to win on both. At 09:00:20 on both the
    // station number decides, and 2 is higher than 1.
    for (const Case c : {Case{"server changed 2 s later", 32, 30, "Server"},
                         Case{"client changed 2 s later", 30, 32, "Client"},
                         Case{"at the same second the higher station", 20, 20, "Client"}}) {
        SCOPED_TRACE(c.what);
        // Fresh machines for each case, so that no message or pending record of the case before is
        // counted.
        restart();
        join(server(), client());
        const Link link = newBooking(server(), "Original", 5, day(2025, 6, 1));
        settle();
        renameBooking(server(), link, "Server");
        // Set after the rename, which marks the booking, so that the time of the edit is the one
        // this case asks for and not that of the test run.
        bookingDict(server(), link).set(KEY("ChangeTime"), Value(dateOfDateTime(base.addSecs(c.serverSeconds))));
        renameBooking(client(), link, "Client");
        bookingDict(client(), link).set(KEY("ChangeTime"), Value(dateOfDateTime(base.addSecs(c.clientSeconds))));
        act(server());
        // Both machines send before pump delivers anything, so the two versions cross on the way
        // and each side has to decide for itself.
        server().site->sendSyncAll();
        act(client());
        client().site->sendSyncAll();
        pump();
        clock.advanceMs(20'000);
        settle();
        act(server());
        EXPECT_EQ(bookingName(server(), link), c.winner);
        act(client());
        EXPECT_EQ(bookingName(client(), link), c.winner);
        const bool serverWon = std::string(c.winner) == "Server";
        // The message is expected where an edit was lost, with the lost name in it. The user there
        // would otherwise not learn that the change is gone.
        Station& loser = serverWon ? client() : server();
        const QString lost = serverWon ? "Client" : "Server";
        EXPECT_EQ(loser.host.lines.filter("Geänderte Buchung \"" + lost + "\" (Nr. 5 aus 2025) wurde von neuerem "
                                          "Datensatz überschrieben.").size(),
                  1)
            << loser.host.lines.join('|').toStdString();
        EXPECT_FALSE(pendingAnywhere());
    }
}

TEST_F(BookkeepingSync, ALocalCopyChangedLaterIsKeptAndTheReceivedOneAnswered4)
{
    join(server(), client());
    const Link link = newBooking(server(), "Original", 9, day(2025, 6, 1));
    settle();
    renameBooking(server(), link, "Hier neuer");
    act(server());
    const Dict local = bookingDict(server(), link);
    const QByteArray before = sharedBytes(*journal(server()).record(bookingIndex(server(), link)));
    BuchRecord r = *journal(server()).record(bookingIndex(server(), link));
    // A value the local booking does not have, so a record applied by mistake would show in the
    // bytes compared below.
    r.wert_brutto = 1;
    // Two seconds before the local change, which makes the received version the older one.
    const uint32_t older = low32(changeTimeSeconds(local) - 2);
    EXPECT_EQ(receiveOnServer(SYNC_BUCHUNGEN, link, archive(sharedBytes(r), link, "Älter"), buchFileId, older),
              SYNC_RET_TARGET_NEWER);
    EXPECT_EQ(bookingName(server(), link), "Hier neuer");
    EXPECT_EQ(sharedBytes(*journal(server()).record(bookingIndex(server(), link))), before);
    // The refusal must not clear the pending mark: the newer local version still has to reach the
    // client.
    EXPECT_TRUE(hasSyncPending(bookingDict(server(), link)));
}

TEST_F(BookkeepingSync, NumbersGivenOnBothMachinesAreReportedAndBothBookingsKept)
{
    join(server(), client());
    // Number 7 is used twice within 2025, though in different months. Number 8 is used in 2024 and
    // in 2025, which is allowed, as numbers count within a year.
    const Link mine = newBooking(server(), "Hier", 7, day(2025, 4, 1));
    const Link theirs = newBooking(client(), "Dort", 7, day(2025, 10, 1));
    newBooking(client(), "Anderes Jahr", 8, day(2024, 1, 2));
    newBooking(server(), "Anderes Jahr", 8, day(2025, 1, 2));
    // Only the client sends, so the check that finds the double number is the one made by the
    // server on receiving.
    pass(client());
    act(server());
    EXPECT_GE(bookingIndex(server(), mine), 0);
    EXPECT_GE(bookingIndex(server(), theirs), 0);
    // Exactly one line: number 7 is reported and number 8 is not.
    EXPECT_EQ(server().host.lines.filter("ist doppelt vergeben").size(), 1) << server().host.lines.join('|').toStdString();
    EXPECT_TRUE(server().host.lines.contains(
        "Buchung-Nr. 7 aus 2025 \"Dort\" ist doppelt vergeben. (2&1) --> Bitte korrigieren"));
    EXPECT_EQ(journal(server()).sortTimer(), buchResortDelay_ms) << "the journal is sorted a second after the burst";

    // A deleted booking is applied without the check.
    act(client());
    journal(client()).deleteBuchRecord(bookingIndex(client(), theirs), true);
    // Emptied so that the last check sees only what the deletion causes, not the report from
    // above.
    server().host.lines.clear();
    pass(client());
    act(server());
    // The booking stays in the journal as deleted and is not removed, so its Link still finds it.
    EXPECT_TRUE(journal(server()).isDeleted(bookingIndex(server(), theirs)));
    EXPECT_TRUE(dicBool(bookingDict(server(), theirs), KEY("Deleted")));
    EXPECT_TRUE(server().host.lines.filter("doppelt").isEmpty());
}

TEST_F(BookkeepingSync, ABurstOfReceivedBookingsIsSortedOnceASecondAfterItsLast)
{
    join(server(), client());
    // The same date for all three, so the number alone decides the order after sorting.
    for (int32_t nr : {3, 1, 2}) newBooking(server(), QStringLiteral("N%1").arg(nr), nr, day(2025, 2, 1));
    settle();
    act(client());
    auto numbers = [&] {
        std::vector<int32_t> out;
        for (int i = 0; i < journal(client()).count(); ++i) out.push_back(journal(client()).record(i)->buch_nr);
        return out;
    };
    // Still in the order of arrival. Sorting at each received booking would repeat the work for
    // the whole burst.
    EXPECT_EQ(numbers(), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_FALSE(books(client()).ctx().saldoInOrder);
    // The first three ticks only count the delay down, and the fourth one sorts.
    for (int tick = 0; tick < 3; ++tick) journal(client()).buchResortTick();
    EXPECT_EQ(numbers(), (std::vector<int32_t>{3, 1, 2}));
    journal(client()).buchResortTick();
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3}));
    // Sorting moves the records, so the index by Link has to follow, otherwise each lookup would
    // find another booking.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(bookingIndex(client(), journal(client()).linkAt(i)), i);
}

TEST_F(BookkeepingSync, DamagedOrForeignRecordsAreRefusedNeverApplied)
{
    join(server(), client());
    const Link link = 0x2000001;
    // Builds a sound record and lets change spoil one field, so a refusal can be traced to that
    // field.
    auto booking = [](int32_t recLink, auto change) {
        BuchRecord r{};
        r.b_link = recLink;
        r.date = 9000;
        r.buch_nr = 3;
        change(r);
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    };
    auto plain = [](BuchRecord&) {};
    struct Case {
        const char* what;
        uint32_t bef, fileId;
        QByteArray content;
        int result;
    };
    // A whole record is 96 bytes, so the first two rows are one short and one over. The Link
    // stands in the header, in the record and in the dictionary, and the rows let one of them
    // differ at a time. Rates are hundredths of a percent: 10001 is just past 100 %. The last two
    // are acknowledgements, one for a booking that does not exist, one with an unknown result.
    const Case cases[] = {
        {"95 bytes of record", SYNC_BUCHUNGEN, buchFileId, archive(booking(link, plain).left(95), link),
         SYNC_RET_NO_ACK},
        {"97 bytes of record", SYNC_BUCHUNGEN, buchFileId, archive(booking(link, plain) + '\0', link), SYNC_RET_NO_ACK},
        {"no record bytes", SYNC_BUCHUNGEN, buchFileId, archive(QByteArray(), link), SYNC_RET_NO_ACK},
        {"bytes of another Link", SYNC_BUCHUNGEN, buchFileId, archive(booking(0x2000002, plain), link),
         SYNC_RET_NO_ACK},
        {"dictionary of another Link", SYNC_BUCHUNGEN, buchFileId, archive(booking(link, plain), 0x2000002),
         SYNC_RET_NO_ACK},
        {"a negative number", SYNC_BUCHUNGEN, buchFileId,
         archive(booking(link, [](BuchRecord& r) { r.buch_nr = -4; }), link), SYNC_RET_NO_ACK},
        {"a VAT rate over 100 %", SYNC_BUCHUNGEN, buchFileId,
         archive(booking(link, [](BuchRecord& r) { r.umst = 10001; }), link), SYNC_RET_NO_ACK},
        {"not an archive", SYNC_BUCHUNGEN, buchFileId, QByteArray("kein Archiv"), SYNC_RET_NO_ACK},
        {"another bookkeeping file", SYNC_BUCHUNGEN, 0x9999, archive(booking(link, plain), link),
         SYNC_RET_WRONG_FILEID},
        {"an acknowledgement for no booking", SYNC_BUCHUNGEN + SYNC_RET_OK, buchFileId, QByteArray(4, '\0'),
         SYNC_RET_NO_ACK},
        {"an acknowledgement with a result never sent", SYNC_BUCHUNGEN + 9, buchFileId, QByteArray(4, '\0'),
         SYNC_RET_NO_ACK},
    };
    for (const Case& c : cases) EXPECT_EQ(receiveOnServer(c.bef, link, c.content, c.fileId), c.result) << c.what;
    EXPECT_EQ(journal(server()).count(), 0) << "nothing was created";
    // All rows use one Link, so the many refusals give a single line for the user.
    EXPECT_EQ(server().host.lines.filter("beschädigt").size(), 1) << "said once per Link";
    EXPECT_EQ(server().host.lines.filter("Falsche Buchungen-Daten-Basis!\nDie Datei Buchungen wurde nicht vom "
                                         "Server auf den Client kopiert")
                  .size(),
              1);
    EXPECT_TRUE(server().host.logs.contains("Falsche Buchungen-Daten-Basis 9999 != 4242"));
    // The wrong command for the list.
    SyncBlockHeader h;
    h.bef = SYNC_PERSONEN;
    h.recId = link;
    h.fileId = buchFileId;
    // Called on the list itself, because receiveOnServer would choose the list that fits the
    // command and the mismatch could not arise.
    EXPECT_EQ(list(server(), SYNC_BUCHUNGEN).receive(*server().site, serverSide(), h, QByteArray(), 0),
              SYNC_RET_NO_ACK);
    EXPECT_EQ(server().host.errors.filter("buch::handleBonjour: Wrong bef=30200").size(), 1);
    // A sound one of the same Link is taken, with its own number and Link.
    EXPECT_EQ(receiveOnServer(SYNC_BUCHUNGEN, link, archive(booking(link, plain), link)), SYNC_RET_OK);
    EXPECT_EQ(bookingName(server(), link), "Fremd");
    EXPECT_EQ(journal(server()).record(bookingIndex(server(), link))->buch_nr, 3);
}

TEST_F(BookkeepingSync, DamagedAccountsAndGroupsAreRefused)
{
    join(server(), client());
    const Link link = 0x2000005;
    auto konto = [](auto change) {
        KontoRecord r{};
        // Written out again because the lambda captures nothing. It has to stay the same as link
        // above.
        r.ktoLink = 0x2000005;
        r.datev_nr = 1800;
        change(r);
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    };
    ProfitRecord g{};
    g.p_link = link;
    const QByteArray gruppe(reinterpret_cast<const char*>(&g), sizeof g);
    struct Case {
        const char* what;
        uint32_t bef;
        QByteArray content;
    };
    // A group's record is sent as an account and the other way round, so the length has to give
    // them away. The share is in hundredths of a percent, and the rows lie just outside 0 and
    // 10000.
    const Case cases[] = {
        {"an account of a group's size", SYNC_KONTEN, archive(gruppe, link)},
        {"a VAT index past the table", SYNC_KONTEN, archive(konto([](KontoRecord& r) { r.umst_satz = 7; }), link)},
        {"a private share over the whole", SYNC_KONTEN,
         archive(konto([](KontoRecord& r) { r.priv_proz = 10001; }), link)},
        {"a negative private share", SYNC_KONTEN, archive(konto([](KontoRecord& r) { r.priv_proz = -1; }), link)},
        {"a group of an account's size", SYNC_PROFIT, archive(konto([](KontoRecord&) {}), link)},
        {"a group of another Link", SYNC_PROFIT, archive(gruppe, 0x2000006)},
    };
    for (const Case& c : cases) EXPECT_EQ(receiveOnServer(c.bef, link, c.content), SYNC_RET_NO_ACK) << c.what;
    EXPECT_EQ(books(server()).konten().count(), 0);
    EXPECT_EQ(books(server()).gruppen().count(), 0);
    EXPECT_EQ(receiveOnServer(SYNC_KONTEN, link, archive(konto([](KontoRecord&) {}), link)), SYNC_RET_OK);
    EXPECT_EQ(receiveOnServer(SYNC_PROFIT, link, archive(gruppe, link)), SYNC_RET_OK);
    EXPECT_EQ(books(server()).konten().count(), 1);
    EXPECT_EQ(books(server()).gruppen().count(), 1);
    // These bytes have a group's size and got SYNC_RET_NO_ACK for an account above. With a foreign
    // file the answer is SYNC_RET_WRONG_FILEID, so the file is checked before the contents.
    EXPECT_EQ(receiveOnServer(SYNC_KONTEN, link, archive(gruppe, link), 0x9999), SYNC_RET_WRONG_FILEID);
    EXPECT_TRUE(server().host.logs.contains("Falsche Konten-Daten-Basis 9999 != 4242"));
    EXPECT_EQ(receiveOnServer(SYNC_PROFIT, link, archive(gruppe, link), 0x9999), SYNC_RET_WRONG_FILEID);
    EXPECT_TRUE(server().host.logs.contains("Falsche Kontengruppen-Daten-Basis 9999 != 4242"));
}

TEST_F(BookkeepingSync, AReceivedAccountKeepsTheLocalOrderAndReportsItsNumberGivenTwice)
{
    join(server(), client());
    const Link a = newKonto(server(), "Kasse", 1000);
    const Link b = newKonto(server(), "Bank", 1200);
    settle();
    // The client's user put the accounts in another order.
    act(client());
    AccountStore& kc = books(client()).konten();
    kc.moveKontoEntry(indexIn(kc, b), 0);
    // Read after the move. The server still has the bank at position 2, the place it was created
    // at, and that value arrives with the record below.
    const int16_t posB = kc.record(indexIn(kc, b))->listPosition;
    // Sets the display column and remembers the value in one step, so that it is not the zero a
    // received record could bring.
    const int32_t dispA = kc.record(indexIn(kc, a))->disp = 1;
    const int32_t dicA = kc.record(indexIn(kc, a))->kDicIdx;
    // The server gives the cash account the bank's number.
    act(server());
    AccountStore& ks = books(server()).konten();
    ks.record(indexIn(ks, a))->datev_nr = 1200;
    // A direct write to the record is not noticed by the store, so the account has to be marked by
    // hand to be sent.
    ks.markKontoChanged(indexIn(ks, a));
    // The bank is changed too, so that it is sent as well. Its position would not be put to the
    // test otherwise.
    ks.dict(indexIn(ks, b)).set(KEY("Name"), Value(QStringLiteral("Hausbank")));
    ks.markKontoChanged(indexIn(ks, b));
    settle();
    act(client());
    EXPECT_EQ(kc.record(indexIn(kc, a))->datev_nr, 1200);
    EXPECT_EQ(kc.record(indexIn(kc, b))->listPosition, posB) << "the chart's order stays this machine's";
    EXPECT_EQ(kc.record(indexIn(kc, a))->disp, dispA);
    EXPECT_EQ(kc.record(indexIn(kc, a))->kDicIdx, dicA);
    EXPECT_EQ(dicString(kc.dict(indexIn(kc, b)), KEY("Name")), "Hausbank");
    // The names of both accounts were given on the server, which is why the message ends in (1&1),
    // where the bookings made on two machines gave (2&1).
    EXPECT_TRUE(client().host.lines.contains(
        "Konto-Nr. 1200 \"Kasse\" ist doppelt vergeben. (1&1) --> Bitte korrigieren"))
        << client().host.lines.join('|').toStdString();
}

TEST_F(BookkeepingSync, TheOrderCarrierPutsTheChartInTheSendersOrder)
{
    join(server(), client());
    const Link a = newKonto(server(), "A", 1), b = newKonto(server(), "B", 2), c = newKonto(server(), "C", 3);
    settle();
    // The server's user reorders; the carrier names the new order, with a Link the client does not know.
    act(server());
    AccountStore& ks = books(server()).konten();
    // The carrier is an ordinary account with a reserved name. Its dictionary holds the order, so
    // it travels like any other account.
    const Link carrier = newKonto(server(), "---- Order Tab ----", 0);
    const int ci = indexIn(ks, carrier);
    Array order;
    // The wanted order is C, A, B. The unknown Link between A and B has to be passed over without
    // a gap in the positions.
    for (Link l : {c, a, Link(0x1000777), b}) order.append(Value::int64(int64_t(l)));
    ks.dict(ci).set(KEY("Order"), Value(order));
    // Deleted as a change to be sent: the carrier reaches the client as a deleted account and
    // still brings its Order along.
    ks.deleteKontoEntry(ci, true);
    settle();
    act(client());
    AccountStore& kc = books(client()).konten();
    std::vector<Link> now;
    std::vector<int16_t> positions;
    for (int i = 0; i < kc.count(); ++i) {
        now.push_back(kc.linkAt(i));
        positions.push_back(kc.record(i)->listPosition);
    }
    ASSERT_EQ(now.size(), 4u);
    // Just the first two places are compared, while the carrier, which the order does not name,
    // shares the rest with B. Below, the positions have to run from 1 to 4 without a gap or a
    // repeat.
    EXPECT_EQ(std::vector<Link>(now.begin(), now.begin() + 2), (std::vector<Link>{c, a}));
    EXPECT_EQ(positions, (std::vector<int16_t>{1, 2, 3, 4}));
    for (Link l : {a, b, c, carrier}) EXPECT_EQ(kc.linkAt(indexIn(kc, l)), l) << "the Link index follows";
    const std::map<Link, QString> names{{a, "A"}, {b, "B"}, {c, "C"}, {carrier, "---- Order Tab ----"}};
    for (const auto& [l, name] : names)
        EXPECT_EQ(dicString(kc.dict(indexIn(kc, l)), KEY("Name")), name) << "each record keeps its dictionary";
}

TEST_F(BookkeepingSync, AnAcknowledgementClearsTheCopyEvenWhileTheDialogIsOpen)
{
    join(server(), client());
    const Link link = newGruppe(server(), "Kasse", 10);
    act(server());
    AccountGroupStore& gs = books(server()).gruppen();
    // Sent but not yet delivered: the acknowledgement comes only with pump below, which leaves
    // room to open the dialog in between.
    EXPECT_EQ(server().site->sendSyncAll(), 1);
    // The user opens the group before the answer comes.
    gs.dict(indexIn(gs, link)).set(KEY("OpenDialog"), Value::int64(1));
    pump();
    act(server());
    // The dialog holds back sending and receiving of the record, not the answer to a copy already
    // sent. Otherwise the group would stay pending though the client has it.
    EXPECT_FALSE(hasSyncPending(gs.dict(indexIn(gs, link))));
    // Received while its dialog is open on the client: 5, logged in the group's words.
    gs.dict(indexIn(gs, link)).remove(KEY("OpenDialog"));
    act(client());
    AccountGroupStore& gc = books(client()).gruppen();
    gc.dict(indexIn(gc, link)).set(KEY("OpenDialog"), Value::int64(1));
    act(server());
    gs.dict(indexIn(gs, link)).set(KEY("Name"), Value(QStringLiteral("Kasse neu")));
    gs.markProfitChanged(indexIn(gs, link));
    pass(server());
    EXPECT_TRUE(client().host.logs.contains("Kontengruppe-Dialog is open"));
    act(server());
    // The answer 5 is no acceptance, so the new name stays pending and can be sent once the dialog
    // is closed.
    EXPECT_TRUE(hasSyncPending(gs.dict(indexIn(gs, link))));
    act(client());
    EXPECT_EQ(dicString(gc.dict(indexIn(gc, link)), KEY("Name")), "Kasse");
}

TEST_F(BookkeepingSync, AReceivedBookingWithAReminderGetsItsCalendarEventHere)
{
    RecordingCalendar calendar;
    // The bridge is shared by the whole program, so a request by the server would be noted too.
    // The single entry expected below shows that just the receiving side asks.
    setCalendarBridge(&calendar);
    client().host.prefs.set(KEY("IcalCalendar"), Value(QStringLiteral("Büro")));
    join(server(), client());
    const Link plain = newBooking(server(), "Ohne Termin", 1, day(2025, 3, 1));
    const Link reminded = newBooking(server(), "Mit Termin", 2, day(2025, 3, 2));
    act(server());
    bookingDict(server(), reminded).set(KEY("RemindTime"), Value(dateOfDateTime(QDateTime(QDate(2025, 3, 9), QTime(8, 0)))));
    // One pass and no settle: the client's answer with the event id would otherwise travel back
    // and the pending mark checked below would be gone.
    pass(server());
    // Taken out before the checks, because calendar lives on this test's stack and the program
    // must not keep a pointer to it.
    setCalendarBridge(nullptr);
    EXPECT_EQ(calendar.asked, QStringList{"Mit Termin@Büro"}) << "a booking without a reminder needs no event";
    act(client());
    EXPECT_FALSE(bookingDict(client(), plain).contains(KEY("IcalId")));
    EXPECT_EQ(dicString(bookingDict(client(), reminded), KEY("IcalId")), "ev-1");
    EXPECT_TRUE(hasSyncPending(bookingDict(client(), reminded))) << "the record changed here and goes back";
}

TEST_F(BookkeepingSync, ADepreciationEntryTravelsAsRecordAndDictionaryButNotWhileItsDialogIsOpen)
{
    join(server(), client());
    const Link sent = newAfa(server(), "Drehbank", 500000);
    const Link held = newAfa(server(), "Im Dialog", 1000);
    act(server());
    afaDict(server(), held).set(KEY("OpenDialog"), Value::int64(1));
    EXPECT_EQ(pass(server()), 1) << "the one whose dialog is open waits";
    act(client());
    EXPECT_EQ(afaName(client(), sent), "Drehbank");
    EXPECT_EQ(afaName(client(), held), "<fehlt>");
    AfaStore& ac = books(client()).afa();
    const int at = ac.indexOfLink(sent);
    // Stops the test here when the entry did not arrive, since the lines below read at this index.
    ASSERT_GE(at, 0);
    EXPECT_EQ(ac.record(at)->nettopreis, 500000);
    EXPECT_EQ(ac.record(at)->aDicIdx, at) << "the record names its own dictionary";
    EXPECT_FALSE(ac.dict(at).contains(KEY("StructData")));
    EXPECT_TRUE(dicBool(ac.dict(at), KEY("Changed")));
    // Kept as bytes before the switch to the server, as the client's tables are not in place after
    // it.
    const QByteArray there = sharedBytes(*ac.record(at));
    act(server());
    EXPECT_EQ(sharedBytes(*books(server()).afa().record(books(server()).afa().indexOfLink(sent))), there);
    act(server());
    afaDict(server(), held).remove(KEY("OpenDialog"));
    clock.advanceMs(20'000);
    settle();
    act(client());
    EXPECT_EQ(afaName(client(), held), "Im Dialog");
    EXPECT_FALSE(pendingAnywhere());
}

TEST_F(BookkeepingSync, AReceivedDepreciationEntryKeepsTheReceiveContract)
{
    join(server(), client());
    const Link link = 0x2000010;
    // Wrong command for the list.
    SyncBlockHeader h;
    h.bef = SYNC_PERSONEN;
    h.recId = link;
    h.fileId = buchFileId;
    act(server());
    EXPECT_EQ(list(server(), SYNC_AFA).receive(*server().site, serverSide(), h, QByteArray(), 0), SYNC_RET_NO_ACK);
    EXPECT_EQ(server().host.errors.filter("afa::handleBonjour: Wrong bef=30200").size(), 1);
    // Another bookkeeping file.
    EXPECT_EQ(receiveOnServer(SYNC_AFA, link, archive(afaBytes(link, 1000), link), 0x9999), SYNC_RET_WRONG_FILEID);
    EXPECT_TRUE(server().host.logs.contains("Falsche AfA-Daten-Basis 9999 != 4242"));
    EXPECT_EQ(server().host.lines.filter("Falsche Buchungen-Daten-Basis!\nDie Datei Buchungen wurde nicht vom "
                                         "Server auf den Client kopiert")
                  .size(),
              1);
    // Bytes that do not fit, or values an asset cannot have.
    for (const QByteArray& bad : {afaBytes(link, 1000).left(511), afaBytes(0x2000011, 1000), afaBytes(link, 1000, 21),
                                  afaBytes(link, 1000, -1)})
        EXPECT_EQ(receiveOnServer(SYNC_AFA, link, archive(bad, link)), SYNC_RET_NO_ACK);
    EXPECT_EQ(books(server()).afa().count(), 0) << "nothing was created";

    // An unknown Link is appended with its own Link.
    EXPECT_EQ(receiveOnServer(SYNC_AFA, link, archive(afaBytes(link, 1000), link, "Neu")), SYNC_RET_OK);
    AfaStore& as = books(server()).afa();
    ASSERT_EQ(as.count(), 1);
    EXPECT_EQ(afaName(server(), link), "Neu");
    // Compared without sign, because afaLink is a signed field and Link is a type of its own.
    EXPECT_EQ(uint32_t(as.record(0)->afaLink), uint32_t(link));
    // A known one is overwritten in place and keeps its dictionary slot, display column and place.
    newAfa(server(), "Vorher", 5);
    act(server());
    // Swaps the records but not their dictionaries, so place and dictionary index differ: place 1
    // now names dictionary 0. An overwrite that took the place for the dictionary index would
    // damage the other entry.
    std::swap(*as.record(0), *as.record(1));  // the received one now names dictionary 0 from place 1
    // Needed after a direct swap: the store's index by Link would still give the old places.
    as.tableReordered();
    const int at = as.indexOfLink(link);
    ASSERT_EQ(at, 1);
    // Values the received bytes do not have, as afaBytes leaves them zero. The display column has
    // to survive the overwrite, while the mark is expected to be cleared.
    as.record(at)->disp = 7;
    as.setMarked(at, true);
    const int32_t dicIdx = as.record(at)->aDicIdx;
    const Dict before = as.dict(at);
    EXPECT_EQ(receiveOnServer(SYNC_AFA, link, archive(afaBytes(link, 2500), link, "Geändert")), SYNC_RET_OK);
    EXPECT_EQ(as.indexOfLink(link), at);
    EXPECT_EQ(as.record(at)->aDicIdx, dicIdx);
    EXPECT_EQ(as.record(at)->disp, 7);
    EXPECT_FALSE(as.isMarked(at));
    EXPECT_EQ(as.record(at)->nettopreis, 2500);
    // The same dictionary and not an equal new one: its contents were replaced in place, as the
    // new name below shows, so others holding it see the change.
    EXPECT_TRUE(as.dict(at).sameAs(before));
    EXPECT_EQ(afaName(server(), link), "Geändert");
    EXPECT_TRUE(dicBool(as.dict(at), KEY("Changed")));
    // While its dialog is open: 5, and nothing taken.
    as.dict(at).set(KEY("OpenDialog"), Value::int64(1));
    EXPECT_EQ(receiveOnServer(SYNC_AFA, link, archive(afaBytes(link, 9999), link, "Später")), SYNC_RET_DIALOG_OPEN);
    EXPECT_TRUE(server().host.logs.contains("AfA-Dialog is open"));
    // Both record and dictionary are checked, so a block refused halfway through would be noticed.
    EXPECT_EQ(as.record(at)->nettopreis, 2500);
    EXPECT_EQ(afaName(server(), link), "Geändert");
}
