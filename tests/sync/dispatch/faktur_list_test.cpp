// Documents between machines in one process: each machine with a document
// table of its own, the pass sending record bytes and dictionary together,
// and the receiver's contract (open window, conflict, duplicate numbers,
// forwarding, refusals, the deferred re-sort).
#include "sync/SyncFixture.h"
#include "sync/block/SerialTime.h"
#include "sync/dispatch/FakturList.h"

#include "core/archive/KeyedArchiveWriter.h"
#include "documents/functions/FaktFunctions.h"
#include "documents/store/Documents.h"
#include "documents/store/FaktKinds.h"
#include "documents/store/FaktNew.h"
#include "documents/sync/FakturSync.h"

#include <gtest/gtest.h>
#include <cstring>
#include <map>

namespace {
// Tests the sync of documents, which are a fixed-size record and a dictionary kept together in a
// table. Each machine gets a Documents table of its own and a FakturList that reaches it; newDoc()
// and rename() change a document and mark it, and the passes carry it to the partners. Most checks
// look documents up by Link, as row numbers belong to one machine and change with sorting. The
// damaged cases call receive() directly, and the sorting test drives the timer by hand.
constexpr int64_t docsFileId = 0x4646;

class DocumentSync : public SyncNetwork {
protected:
    void SetUp() override
    {
        SyncNetwork::SetUp();
        addMachine(1);
        addMachine(2);
    }
    // The lists made in addMachine() hold plain pointers to the tables in docs_, so the tables are
    // released last, after the base class has done its teardown. The global documents pointer is
    // reset first so that it does not outlive the table it may point to.
    void TearDown() override
    {
        setDocuments(nullptr);
        SyncNetwork::TearDown();
        docs_.clear();
    }
    Station& addMachine(int64_t no)
    {
        Station& s = addStation(no);
        auto d = std::make_unique<Documents>(Documents::OwnTable{});
        d->root().set(KEY("FileId"), Value::int64(docsFileId));
        Documents* raw = d.get();
        // The list gets a function that returns the table, while docs_ keeps the ownership. The
        // plain pointer stays valid when the unique_ptr is moved into the map, because the table
        // itself does not move.
        s.site->addList(std::make_unique<FakturList>([raw] { return raw; }));
        docs_[&s] = std::move(d);
        return s;
    }
    Documents& docs(Station& s) { return *docs_.at(&s); }
    // addMachine() appends the document list after those the station already has, so it is the
    // last one.
    SyncList& faktList(Station& s) { return *s.site->lists().back(); }

    // A new document of the machine: kind, document number, date of its kind, name.
    Link newDoc(Station& s, const QString& name, int32_t faktNr = 0, int kind = FaktKind::rechnung,
                uint16_t day = 0, int32_t rechNr = 0)
    {
        act(s);
        Documents& d = docs(s);
        const int i = newFaktur(d, nullptr, nullptr, true);
        FaktRecord* r = d.record(i);
        r->fStatus = uint16_t(kind);
        r->fFakt_nr = faktNr;
        r->setFRech_nr(rechNr);
        // Day 0 keeps the date newFaktur() gave. Otherwise the date goes into the slot of the
        // document's kind, and its year decides which other numbers count as duplicates.
        if (day) r->dateOld[kind] = day;
        r->fSum_brutto = 11900;
        r->fSum_netto = 10000;
        Dict dict = d.dict(i);
        dicSetString(dict, KEY("Name"), name);
        // Marking comes last, when record and dictionary are both filled in. The Link is returned
        // instead of the row, since a later sort may move the document.
        markFakturChanged(d, dict);
        return d.store().linkAt(i);
    }
    int indexOf(Station& s, Link link) { return docs(s).store().indexOfLink(link); }
    Dict docDict(Station& s, Link link) { return docs(s).dict(indexOf(s, link)); }
    QString docName(Station& s, Link link)
    {
        const int i = indexOf(s, link);
        // A missing document gives a visible text instead of reading row -1, so a failed
        // comparison says what is wrong.
        return i < 0 ? QStringLiteral("<fehlt>") : dicString(docs(s).dict(i), KEY("Name"));
    }
    void rename(Station& s, Link link, const QString& name)
    {
        act(s);
        Dict d = docDict(s, link);
        dicSetString(d, KEY("Name"), name);
        markFakturChanged(docs(s), d);
    }
    // The record bytes without what belongs to the machine that holds them.
    static QByteArray sharedBytes(const FaktRecord& r)
    {
        // The fields are cleared in a copy, so the table stays as it is. Of the flags only
        // recordMark is masked out; a difference in recordDeleted still shows.
        FaktRecord c = r;
        c.disp = 0;
        c.setFDicIdx(0);
        c.bit = uint16_t(c.bit & ~recordMark);
        return QByteArray(reinterpret_cast<const char*>(&c), sizeof c);
    }
    bool pendingAnywhere()
    {
        for (auto& [s, d] : docs_)
            for (int i = 0; i < d->count(); ++i)
                if (hasSyncPending(d->dict(i))) return true;
        return false;
    }
    static uint16_t day(int y, int m, int d) { return uint16_t(dayNumberOfQDate(QDate(y, m, d))); }

    // Keyed by the station's address, so a station's entry is of use only as long as that station
    // exists; tests that rebuild the stations clear this map too.
    std::map<Station*, std::unique_ptr<Documents>> docs_;
};
} // namespace

TEST_F(DocumentSync, DocumentsTravelAsRecordAndDictionaryAndAreAcknowledged)
{
    join(server(), client());
    const Link a = newDoc(server(), "Müller GmbH", 12, FaktKind::rechnung, day(2025, 3, 4), 8);
    const Link b = newDoc(client(), "Schulz KG", 0, FaktKind::angebot);
    settle();
    for (Link link : {a, b}) {
        ASSERT_GE(indexOf(server(), link), 0);
        ASSERT_GE(indexOf(client(), link), 0);
        EXPECT_EQ(sharedBytes(*docs(server()).record(indexOf(server(), link))),
                  sharedBytes(*docs(client()).record(indexOf(client(), link))));
        EXPECT_EQ(docName(server(), link), docName(client(), link));
        for (Station* s : {&server(), &client()}) {
            const Dict d = docDict(*s, link);
            // StructData carries the record's bytes inside the dictionary during the transfer. The
            // receiver must take them out, or the dictionary would keep a second, ageing copy of
            // the record.
            EXPECT_FALSE(d.contains(KEY("StructData")));
            // StructIdx is the row in the machine's own table, so it must be set anew on arrival
            // and not taken over from the sender.
            EXPECT_EQ(dicLong(d, KEY("StructIdx")), indexOf(*s, link));
            EXPECT_TRUE(docs(*s).store().holdsAt(indexOf(*s, link), d)) << "the record names its own dictionary";
        }
    }
    EXPECT_EQ(docName(client(), a), "Müller GmbH");
    EXPECT_FALSE(pendingAnywhere());
    EXPECT_TRUE(faktList(server()).pending().empty());
    // The receiver knows the numbers it received.
    EXPECT_EQ(docs(client()).store().numbers().withFaktNr(12, 2025).size(), 1u);
    EXPECT_EQ(pass(server()), 0);
}

TEST_F(DocumentSync, TheServerPassesADocumentOnToItsOtherClientsButNotBack)
{
    Station& third = addMachine(3);
    join(server(), client());
    join(server(), third);
    const Link link = newDoc(client(), "Von Zwei");
    pass(client());
    const Dict onServer = docDict(server(), link);
    // Station 2 sent the document and is left out of the set, so only station 3 is still to be
    // served.
    EXPECT_EQ(onServer.value(KEY("ChangeSet")).toIndexSet().toVector(), (std::vector<uint64_t>{3}));
    settle();
    EXPECT_EQ(docName(third, link), "Von Zwei");
    EXPECT_FALSE(pendingAnywhere());
}

TEST_F(DocumentSync, ADocumentOpenInItsWindowIsRefusedAndArrivesAfterItCloses)
{
    join(server(), client());
    const Link link = newDoc(server(), "Alt");
    settle();
    Dict open = docDict(client(), link);
    // The mark goes through the shared dictionary into the client's table. Unlike a person record,
    // which is replaced in place under an open dialog, a document with this mark is refused.
    dicSetLong(open, KEY("OpenDialog"), 1);
    rename(server(), link, "Neu");
    pass(server());
    EXPECT_EQ(docName(client(), link), "Alt") << "refused with 5, the sender keeps it pending";
    EXPECT_TRUE(hasSyncPending(docDict(server(), link)));
    EXPECT_TRUE(client().host.logs.contains("Formular is open"));
    docDict(client(), link).remove(KEY("OpenDialog"));
    // The refused document is not offered again at once; the clock has to pass the resend wait
    // before settle() can bring it over.
    clock.advanceMs(20'000);
    settle();
    EXPECT_EQ(docName(client(), link), "Neu");
    EXPECT_FALSE(pendingAnywhere());
}

TEST_F(DocumentSync, AnOpenDocumentWaitsUnlessItIsToBeSentInAnyCase)
{
    join(server(), client());
    const Link link = newDoc(server(), "Im Fenster");
    Dict d = docDict(server(), link);
    dicSetLong(d, KEY("OpenDialog"), 1);
    // Here the mark is on the sender's side: the document is pending, but the pass leaves it out
    // and returns 0.
    EXPECT_EQ(pass(server()), 0);
    EXPECT_LT(indexOf(client(), link), 0);
    // SyncAlways overrides the open window for one sending. It is removed once the document has
    // gone to every partner, since otherwise each later change would also leave while the window
    // is open.
    dicSetBool(d, KEY("SyncAlways"), true);
    EXPECT_EQ(pass(server()), 1);
    EXPECT_EQ(docName(client(), link), "Im Fenster");
    EXPECT_FALSE(docDict(server(), link).contains(KEY("SyncAlways"))) << "it went to every partner";
    // The window is open on the server only. If the mark came along, the client would refuse later
    // versions of a document nobody has open there.
    EXPECT_FALSE(docDict(client(), link).contains(KEY("OpenDialog")));
}

TEST_F(DocumentSync, ADocumentEditedOnBothMachinesEndsTheSameOnBoth)
{
    const QDateTime base(QDate(2026, 5, 4), QTime(9, 0));
    struct Case {
        const char* what;
        int serverSeconds, clientSeconds;
        const char* winner;
    };
    for (const Case c : {Case{"server changed later", 30, 10, "Server"}, Case{"client changed later", 10, 30, "Client"},
                         Case{"at the same second the higher station", 20, 20, "Client"}}) {
        // Stations go before docs_, because their lists point into the tables.
        stations.clear();
        links.clear();
        docs_.clear();
        addMachine(1);
        addMachine(2);
        join(server(), client());
        const Link link = newDoc(server(), "Original", 5);
        settle();
        rename(server(), link, "Server");
        rename(client(), link, "Client");
        // docDict() returns a temporary, but it shares its contents with the table's dictionary,
        // so the new time stays. It replaces the time set by rename(), and the seconds in the
        // table then decide the winner.
        docDict(server(), link).set(KEY("ChangeTime"), Value(dateOfDateTime(base.addSecs(c.serverSeconds))));
        docDict(client(), link).set(KEY("ChangeTime"), Value(dateOfDateTime(base.addSecs(c.clientSeconds))));
        // Both machines send before pump() delivers anything, so each receives the other's version
        // while its own change is still unacknowledged.
        act(server());
        server().site->sendSyncAll();
        act(client());
        client().site->sendSyncAll();
        pump();
        clock.advanceMs(20'000);
        settle();
        EXPECT_EQ(docName(server(), link), c.winner) << c.what;
        EXPECT_EQ(docName(client(), link), c.winner) << c.what;
        const bool serverWon = std::string(c.winner) == "Server";
        Station& loser = serverWon ? client() : server();
        const QString lost = serverWon ? "Client" : "Server";
        // The line appears on the losing machine and names the version that was given up. With the
        // server winning, the client reports "Client" together with number 5 from newDoc().
        EXPECT_EQ(loser.host.lines.filter("Geänderter Fakturierungs-Datensatz an \"" + lost + "\" (Nr. 5 in ").size(), 1)
            << c.what << loser.host.lines.join('|').toStdString();
        EXPECT_FALSE(pendingAnywhere()) << c.what;
    }
}

TEST_F(DocumentSync, NumbersGivenOnBothMachinesAreReportedAndBothDocumentsKept)
{
    join(server(), client());
    // Half a year apart but both in 2025: numbers are compared within a year, so 7 and 40 clash in
    // spite of the different days.
    const uint16_t spring = day(2025, 4, 1), autumn = day(2025, 10, 1);
    const Link mine = newDoc(server(), "Hier", 7, FaktKind::rechnung, spring, 40);
    const Link theirs = newDoc(client(), "Dort", 7, FaktKind::rechnung, autumn, 40);
    // The counterexample: number 8 is used in 2024 on one machine and in 2025 on the other, which
    // is no duplicate. That leaves two lines, one for document number 7 and one for invoice number
    // 40.
    newDoc(client(), "Anderes Jahr", 8, FaktKind::rechnung, day(2024, 1, 2));
    newDoc(server(), "Anderes Jahr", 8, FaktKind::rechnung, day(2025, 1, 2));
    pass(client());
    EXPECT_GE(indexOf(server(), mine), 0);
    EXPECT_GE(indexOf(server(), theirs), 0);
    EXPECT_EQ(server().host.lines.filter("ist doppelt vergeben").size(), 2) << server().host.lines.join('|').toStdString();
    EXPECT_TRUE(server().host.lines.contains(
        "Fakturierungs-Nr. 7 aus 2025 an \"Dort\" ist doppelt vergeben. (2&1) --> Bitte korrigieren"));
    EXPECT_TRUE(server().host.lines.contains(
        "Rechnungs-Nr. 40 aus 2025 an \"Dort\" ist doppelt vergeben. (2&1) --> Bitte korrigieren"));

    // A deleted document is applied without the checks.
    act(client());
    Dict gone = docDict(client(), theirs);
    FaktRecord* r = docs(client()).record(indexOf(client(), theirs));
    // A deletion is kept in two places, as a bit in the record and as Deleted in the dictionary.
    // Both are set here, and both the record and the store are asked on the server afterwards.
    r->bit = uint16_t(r->bit | recordDeleted);
    dicSetBool(gone, KEY("Deleted"), true);
    markFakturChanged(docs(client()), gone);
    // Without this the two lines from the first pass would still be there and the check for no new
    // report would fail.
    server().host.lines.clear();
    pass(client());
    EXPECT_TRUE(docs(server()).record(indexOf(server(), theirs))->isDeleted());
    EXPECT_TRUE(docs(server()).store().isDeleted(indexOf(server(), theirs)));
    EXPECT_TRUE(server().host.lines.filter("doppelt").isEmpty());
}

TEST_F(DocumentSync, DamagedOrForeignDocumentsAreRefusedNeverApplied)
{
    join(server(), client());
    const Link link = 0x2000001;
    auto bytesOf = [](int32_t recLink, uint16_t kind) {
        FaktRecord r{};
        r.f_link = recLink;
        r.fStatus = kind;
        return QByteArray(reinterpret_cast<const char*>(&r), sizeof r);
    };
    auto archive = [](const QByteArray& bytes, int64_t dictLink) {
        Dict d;
        if (dictLink) d.set(KEY("Link"), Value::int64(dictLink));
        dicSetString(d, KEY("Name"), "Fremd");
        // isNull() tells a missing record from a faulty one: QByteArray() leaves StructData out
        // altogether, while 100 zero bytes are stored and must be refused for their length.
        if (!bytes.isNull()) d.set(KEY("StructData"), Value(bytes));
        return writeKeyedArchive(Value(d));
    };
    // Calls the document list directly instead of sending a block, so the result code itself can
    // be compared.
    auto receive = [&](uint32_t bef, uint32_t fileId, const QByteArray& content) {
        SyncBlockHeader h;
        h.bef = bef;
        h.recId = link;
        h.fileId = fileId;
        h.sendtime = low32(client().host.localSecondsNow());
        act(server());
        return faktList(server()).receive(*server().site, serverSide(), h, content, 0);
    };
    struct Case {
        const char* what;
        uint32_t bef, fileId;
        QByteArray content;
        int result;
    };
    // Each case spoils one thing and leaves the rest sound. In "unknown kind", for example, Link
    // and length are right and only the kind is 14, while kind 4 is accepted at the end.
    const Case cases[] = {
        {"100 bytes of record", SYNC_FAKTUR, docsFileId, archive(QByteArray(100, '\0'), link), SYNC_RET_NO_ACK},
        {"no record bytes", SYNC_FAKTUR, docsFileId, archive(QByteArray(), link), SYNC_RET_NO_ACK},
        {"bytes of another Link", SYNC_FAKTUR, docsFileId, archive(bytesOf(0x2000002, 4), link), SYNC_RET_NO_ACK},
        {"dictionary of another Link", SYNC_FAKTUR, docsFileId, archive(bytesOf(link, 4), 0x2000002), SYNC_RET_NO_ACK},
        {"unknown kind", SYNC_FAKTUR, docsFileId, archive(bytesOf(link, 14), link), SYNC_RET_NO_ACK},
        {"not an archive", SYNC_FAKTUR, docsFileId, QByteArray("kein Archiv"), SYNC_RET_NO_ACK},
        {"another documents file", SYNC_FAKTUR, 0x9999, archive(bytesOf(link, 4), link), SYNC_RET_WRONG_FILEID},
        {"another list's command", SYNC_PERSONEN, docsFileId, archive(bytesOf(link, 4), link), SYNC_RET_NO_ACK},
        {"an acknowledgement for no document", SYNC_FAKTUR + SYNC_RET_OK, docsFileId, QByteArray(4, '\0'),
         SYNC_RET_NO_ACK},
    };
    for (const Case& c : cases) EXPECT_EQ(receive(c.bef, c.fileId, c.content), c.result) << c.what;
    EXPECT_EQ(docs(server()).count(), 0);
    // Several cases are refused for their content, but all carry the same Link, so they share a
    // single line.
    EXPECT_EQ(server().host.lines.filter("beschädigt").size(), 1) << "said once per Link";
    EXPECT_EQ(server().host.lines.filter("Falsche Faktur-Daten-Basis!").size(), 1);
    EXPECT_EQ(server().host.errors.filter("Wrong bef=30200").size(), 1);
    // A sound one of the same Link is taken.
    EXPECT_EQ(receive(SYNC_FAKTUR, docsFileId, archive(bytesOf(link, 4), link)), SYNC_RET_OK);
    EXPECT_EQ(docName(server(), link), "Fremd");
}

TEST_F(DocumentSync, ABurstOfReceivedDocumentsIsSortedOnceASecondAfterItsLast)
{
    join(server(), client());
    RecordListHeader& table = *docs(client()).store().table();
    // The client's table is set to sort by document number, ascending, as the expected order 1, 2,
    // 3 shows. The documents are made as 3, 1, 2 so that arrival order and sorted order differ.
    table.sortCode = 6;
    table.sortDirection = 1;
    for (int32_t nr : {3, 1, 2}) newDoc(server(), QStringLiteral("N%1").arg(nr), nr, FaktKind::rechnung, day(2025, 2, 1));
    settle();
    auto numbers = [&] {
        std::vector<int32_t> out;
        for (int i = 0; i < docs(client()).count(); ++i) out.push_back(docs(client()).record(i)->fFakt_nr);
        return out;
    };
    EXPECT_EQ(numbers(), (std::vector<int32_t>{3, 1, 2}));
    // Receiving only starts the timer and leaves the rows as they came. Sorting after each
    // document would repeat the work for every one in a burst.
    EXPECT_EQ(docs(client()).store().sortTimer(), faktResortDelay_ms);
    act(client());
    // Three ticks are not enough, and the fourth uses up the delay, sorts the rows and leaves the
    // timer at 0.
    for (int tick = 0; tick < 3; ++tick) fakturSortTimer(docs(client()));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{3, 1, 2}));
    fakturSortTimer(docs(client()));
    EXPECT_EQ(numbers(), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(docs(client()).store().sortTimer(), 0);
    // Sorting moves rows, so the lookup by Link has to follow. A stale index would make later
    // blocks change the wrong document.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(indexOf(client(), docs(client()).store().linkAt(i)), i);
}
