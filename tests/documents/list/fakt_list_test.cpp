/*
 * Builds small sets of documents and checks which of them the document list shows, how they sort,
 * what their cells and sums say, and what deleting does. A test adds documents, writes to their
 * records or dictionaries, usually reports the change with markFakturChanged, then calls shown(),
 * which runs the display and returns document numbers in row order. The display and the list state
 * live as long as one test, so a later run can build on an earlier one; the typing, article and
 * deletion tests depend on that. Amounts and the quantities of document lines are integers in
 * hundredths: 10000 is 100,00 and 300 is 3 pieces.
 */
#include "documents/DocumentsFixture.h"

#include "core/shell/MessageWindow.h"
#include "core/units/Clock.h"
#include "documents/list/FaktCells.h"
#include "documents/list/FaktDelete.h"
#include "documents/list/FaktDisplay.h"
#include "documents/list/FaktInfoLine.h"
#include "documents/list/FaktListActions.h"
#include "documents/list/FaktListFilter.h"
#include "documents/list/FaktSort.h"
#include "framework/list/ListState.h"

#include <gtest/gtest.h>

namespace {
// Stands in for the message window and keeps the text of every line, so a test can compare whole
// messages. Lines pile up until a test clears them.
class Lines : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor&) override { lines << text; }
    void bringToFront() override {}
    QStringList lines;
};

// Ties one list state, one display and the recording message window to the document fixture. Tests
// mix two ways of naming a document: helpers take its index in the table, while shown() returns
// its number.
class FaktListTest : public DocumentsFixture {
protected:
    void SetUp() override
    {
        // The base class goes first because the list state is built on the store that docs()
        // returns.
        DocumentsFixture::SetUp();
        state = std::make_unique<ListState>(docs().store());
        // Group filters are counted from this position: the filter number is firstGroup plus the
        // place of the group in the group array.
        state->setGroupMenuPos(FaktFilter::firstGroup);
        setMessageWindow(&messages);
    }
    void TearDown() override
    {
        // The window is registered by plain pointer to a member of this object, so it is withdrawn
        // before the object goes. The state is dropped next, while the store it was built on is
        // still there.
        setMessageWindow(nullptr);
        state.reset();
        DocumentsFixture::TearDown();
    }
    // The document numbers the list shows under the filter, in row order.
    std::vector<int32_t> shown(int64_t filter, const QString& search = QString(), QSet<int64_t> marked = {})
    {
        // The search text travels through the list state, while the filter and the marked persons
        // go in through the input. Calling without a search sets an empty text, so no search
        // carries over from the call before.
        state->setSearchString(search);
        FaktDisplay::Input in;
        in.filter = filter;
        in.markedPersons = std::move(marked);
        display.run(*state, docs(), in);
        std::vector<int32_t> out;
        // The display yields record indices, which shift when the table is sorted or shortened.
        // Numbers identify a document across such moves, except drafts, which share the number 0.
        for (int i : state->disp().indices()) out.push_back(docs().record(i)->fFakt_nr);
        return out;
    }
    void setBrutto(int i, int64_t brutto, int64_t netto = 0)
    {
        docs().record(i)->fSum_brutto = brutto;
        docs().record(i)->fSum_netto = netto;
        // The record fields are written directly, so the change has to be reported for the list to
        // take it into account at the next run.
        markFakturChanged(docs(), i);
    }
    void setText(int i, Key k, const QString& text)
    {
        Dict d = docs().dict(i);
        dicSetString(d, k, text);
        markFakturChanged(docs(), d);
    }
    // A payment method with its terms, given to document i.
    void zahlart(int i, int64_t zahlfrist, int64_t mahnfrist, bool lastschrift = false)
    {
        Array z = pers->zahlarten().data();
        // The link grows with the array, so every call creates its own payment method: with an
        // empty array the first gets 700 and the next 701. Documents can thus have different terms
        // without affecting each other.
        const int link = 700 + z.size();
        z.append(Value(Dict{{KEY("Link"), Value(link)},
                            {KEY("Zahlfrist"), Value(int(zahlfrist))},
                            {KEY("Mahnfrist"), Value(int(mahnfrist))},
                            {KEY("Lastschrift"), Value(lastschrift)}}));
        pers->zahlarten().reset();
        docs().record(i)->fZahlartLink = link;
        markFakturChanged(docs(), i);
    }
    std::unique_ptr<ListState> state;
    FaktDisplay display;
    Lines messages;
};
} // namespace

TEST_F(FaktListTest, ThePeriodCountsTheDateOfTheCurrentKindBothEndsIncluded)
{
    addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2026, 1, 1)}}, 1);
    // This one carries two dates. It is an invoice now, so 31 January 2026 counts and the offer
    // date of 2025 does not; the second case would lose it otherwise.
    addDoc(FaktKind::rechnung, {{FaktKind::angebot, day(2025, 1, 1)}, {FaktKind::rechnung, day(2026, 1, 31)}}, 2);
    addDoc(FaktKind::angebot, {}, 3);  // undated: every period shows it
    addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2026, 2, 1)}}, 4);
    struct Case {
        int64_t start, end;
        std::vector<int32_t> expected;
    };
    // The second case ends exactly on the date of document 2, and the third ends exactly on that
    // of document 4 while starting one day after document 1. The last case, 0 to 0, leaves just
    // the undated document.
    const Case cases[] = {
        {0, 65535, {1, 2, 3, 4}},
        {day(2026, 1, 1), day(2026, 1, 31), {1, 2, 3}},
        {day(2026, 1, 2), day(2026, 2, 1), {2, 3, 4}},
        {0, 0, {3}},
    };
    for (const Case& c : cases) {
        prefSetLong(KEY("FaktTimeStart"), c.start);
        prefSetLong(KEY("FaktTimeEnd"), c.end);
        EXPECT_EQ(shown(FaktFilter::all), c.expected) << c.start << "-" << c.end;
        // The display must also hand on the period it used. Day numbers are 16 bits wide, so 65535
        // is the largest end that fits.
        EXPECT_EQ(display.context().timeStart, uint16_t(c.start));
        EXPECT_EQ(display.context().timeEnd, uint16_t(c.end));
    }
}

TEST_F(FaktListTest, EachFixedFilterShowsItsDocuments)
{
    const int kinds[] = {FaktKind::angebot,  FaktKind::auftrag,   FaktKind::bestaetigung, FaktKind::lieferschein,
                         FaktKind::rechnung, FaktKind::erinnerung, FaktKind::mahnung,     FaktKind::letzteMahnung,
                         FaktKind::bestellung, FaktKind::gutschrift, FaktKind::brief,     FaktKind::kind12,
                         FaktKind::preisanfrage};
    int32_t nr = 0;
    for (int k : kinds) addDoc(k, {{k, day(2026, 3, 1)}}, ++nr);  // numbers 1 to 13 = kind + 1
    // The draft fails both general tests, being done and dated 2020, so its appearance under the
    // drafts filter proves that neither is applied there.
    const int draft = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2020, 1, 1)}}, 0);
    docs().record(draft)->set(FaktBit::erledigt, true);
    // Done but undated: the period lets it through, and the done flag alone keeps it out until
    // done documents are switched on.
    const int done = addDoc(FaktKind::rechnung, {}, 20);
    docs().record(done)->set(FaktBit::erledigt, true);
    const int gone = addDoc(FaktKind::rechnung, {}, 21);
    deleteFaktRecord(docs(), gone, true);
    prefSetLong(KEY("FaktTimeStart"), day(2026, 1, 1));
    prefSetLong(KEY("FaktTimeEnd"), day(2026, 12, 31));
    struct Case {
        int64_t filter;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {FaktFilter::angebot, {1}},
        {FaktFilter::auftrag, {2}},
        {FaktFilter::bestaetigung, {3}},
        {FaktFilter::lieferschein, {4}},
        {FaktFilter::rechnung, {5}},
        {FaktFilter::mahnungen, {6, 7, 8}},
        {FaktFilter::bestellung, {9}},
        {FaktFilter::gutschrift, {10}},
        {FaktFilter::brief, {11}},
        {FaktFilter::rechnungBisMahnung, {5, 6, 7, 8}},
        {FaktFilter::kind12, {12}},
        {FaktFilter::preisanfrage, {13}},
        {FaktFilter::empty13, {}},
        {FaktFilter::empty25, {}},
        {FaktFilter::entwuerfe, {0}},  // no period, no done test
        {FaktFilter::geloescht, {21}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(c.filter), c.expected) << c.filter;
    // Of the 16 documents, 13 remain. The counted ones are exactly those numbered 1 to 13 above.
    EXPECT_EQ(shown(FaktFilter::all).size(), 13u) << "done, deleted and the old draft stay out";
    prefSetBool(KEY("ShowErledigteFaktur"), true);
    // Number 20 joins because done invoices are now allowed. The draft is an invoice too, but its
    // date in 2020 still lies outside the period, and number 21 is deleted.
    EXPECT_EQ(shown(FaktFilter::rechnung), (std::vector<int32_t>{5, 20}));

    // Changed, marked and waiting documents, without period or done test.
    for (int i = 0; i < docs().count(); ++i) {
        // Starts from a clean slate, so that the three filters below can match nothing but what is
        // set here.
        Dict d = docs().dict(i);
        d.remove(KEY("Changed"));
        d.remove(KEY("ChangeSet"));
        d.remove(KEY("SyncArray"));
    }
    Dict draftDict = docs().dict(draft);
    dicSetBool(draftDict, KEY("Changed"), true);
    // An empty set is enough: the filter for waiting documents goes by the presence of the entry,
    // not by its content. Index 1 is document 2.
    docs().dict(1).set(KEY("ChangeSet"), Value(IndexSet()));
    docs().store().setMarked(done, true);
    docs().store().verify();
    EXPECT_EQ(shown(FaktFilter::geaendert), (std::vector<int32_t>{0}));
    EXPECT_EQ(shown(FaktFilter::nichtSynchron), (std::vector<int32_t>{2}));
    EXPECT_EQ(shown(FaktFilter::markiert), (std::vector<int32_t>{20}));
}

TEST_F(FaktListTest, OnlyOwnDocumentsFollowTheEmployeeAsItChanges)
{
    const int a = addDoc(FaktKind::rechnung, {}, 1);
    const int b = addDoc(FaktKind::rechnung, {}, 2);
    // Document 1 belongs to employee 5 and document 2 to employee 6.
    for (auto [i, who] : {std::pair{a, 5}, std::pair{b, 6}}) {
        Dict d = docs().dict(i);
        dicSetLong(d, KEY("Mitarbeiter"), who);
        markFakturChanged(docs(), d);
    }
    dicSetLong(secData, KEY("MitarbeiterLink"), 5);
    EXPECT_EQ(shown(FaktFilter::all).size(), 2u);
    // The own employee is 5 at this point, so document 2 drops out until it is handed over to 5
    // below.
    prefSetBool(KEY("ShowOnlyOwnFakt"), true);
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{1}));
    Dict d = docs().dict(b);
    dicSetLong(d, KEY("Mitarbeiter"), 5);
    markFakturChanged(docs(), d);
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{1, 2}));
    // Sorting moves the figures along with the records.
    recordList(ListFaktur).sortDirection = 0;
    // Code 6 sorts by document number, and direction 0 puts the highest first. Both documents must
    // still count as own ones after changing places.
    sortFakturList(docs(), 6);
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{2, 1}));
    // Now the user changes instead of the documents. Both belong to employee 5, so nothing may be
    // left for 6, even though no document was reported as changed.
    dicSetLong(secData, KEY("MitarbeiterLink"), 6);
    EXPECT_TRUE(shown(FaktFilter::all).empty());
}

TEST_F(FaktListTest, SearchFindsNumbersTextsLinesAndTheEmployee)
{
    const int a = addDoc(FaktKind::rechnung, {}, 7, 31);
    // 1234.99 is chosen so that cutting off and rounding differ: the search for 1234 finds it,
    // whereas rounding would have made it 1235.
    setBrutto(a, 123499);
    setText(a, KEY("Name"), QStringLiteral("Müller GmbH"));
    const int b = addDoc(FaktKind::angebot, {}, 8);
    Dict line;
    dicSetString(line, KEY("ArtklBezeich"), QStringLiteral("Schraube M8"));
    Dict bd = docs().dict(b);
    bd.set(KEY("FormArtklArray"), Value(Array{Value(line)}));
    markFakturChanged(docs(), bd);
    const int c = addDoc(FaktKind::auftrag, {}, 9);
    Dict employee = addPerson(QStringLiteral("Erika Fleißig"));
    Dict cd = docs().dict(c);
    // The document stores just the link of the employee. The search for the name therefore has to
    // go through the person list.
    dicSetLong(cd, KEY("Mitarbeiter"), linkOf(employee));
    dicSetLong(cd, KEY("SrcFaktNr"), 555);
    dicSetString(cd, KEY("Remark"), QStringLiteral("eilig"));
    dicSetLong(cd, KEY("Device"), 7);
    markFakturChanged(docs(), cd);
    struct Case {
        const char* search;
        std::vector<int32_t> expected;
    };
    // All words of a search must be found in the same document, but they may sit in different
    // fields. "fleißig eilig" succeeds with the name and the remark of document 9, while "müller
    // eilig" fails because its words belong to documents 7 and 9.
    const Case cases[] = {
        {"1234", {7}},        // the gross total in whole units
        {"31", {7}},          // the invoice number
        {"8", {8}},           // the document number
        {"555", {9}},         // the source document number
        {"MÜLLER", {7}},      // ignoring case
        {"schraube m8", {8}}, // a line, every word
        {"fleißig eilig", {9}},  // the employee's name and the remark
        {"facebook", {9}},    // the order channel by its name
        {"müller eilig", {}},
        {"", {7, 8, 9}},
    };
    for (const Case& cs : cases) EXPECT_EQ(shown(FaktFilter::all, QString::fromUtf8(cs.search)), cs.expected) << cs.search;
}

TEST_F(FaktListTest, TypingOnNarrowsAndDeletingWidensAgain)
{
    for (const char* name : {"Anna", "Anton", "Berta", "Annette"}) {
        // The number is the index plus one, so index 0 below is document 1.
        const int i = addDoc(FaktKind::rechnung, {}, docs().count() + 1);
        setText(i, KEY("Name"), QString::fromLatin1(name));
    }
    // Each longer text can only match documents that matched the shorter one: 1, 2, 4 become 1, 4
    // and then 4.
    EXPECT_EQ(shown(FaktFilter::all, "an"), (std::vector<int32_t>{1, 2, 4}));
    EXPECT_EQ(shown(FaktFilter::all, "ann"), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(shown(FaktFilter::all, "anne"), (std::vector<int32_t>{4}));
    // A document changed meanwhile is found by the next keystroke.
    setText(0, KEY("Name"), QStringLiteral("Annemarie"));
    EXPECT_EQ(shown(FaktFilter::all, "anne"), (std::vector<int32_t>{1, 4}));
    // A shorter text must look at the whole table again: document 3, Berta, was out since the
    // first search and contains an "a".
    EXPECT_EQ(shown(FaktFilter::all, "a"), (std::vector<int32_t>{1, 2, 3, 4}));
    // Filter and text change in the same step, so the hits of the previous filter must not be
    // taken over unchecked.
    EXPECT_EQ(shown(FaktFilter::rechnung, "ann"), (std::vector<int32_t>{1, 4}));
}

TEST_F(FaktListTest, OverdueFilterAgreesWithTheOverdueTest)
{
    setToday(QDate(2025, 6, 30));
    prefSetLong(KEY("FristAngebot"), 30);
    struct Case {
        int kind;
        uint16_t date;
        int32_t nr;
        bool done;
        int64_t valuta;  // day, 0 none
    };
    // The cases come in pairs around the limit, with today being 30 June. An invoice of 15 June
    // with 14 days is due on the 29th and overdue, while one of 16 June is due today and not yet
    // overdue. Offers use 30 days and reminders 10 in the same way. Number 0 is a draft and number
    // 6 is done, so neither counts despite its age.
    const Case cases[] = {
        {FaktKind::angebot, day(2025, 5, 30), 1, false, 0},  {FaktKind::angebot, day(2025, 5, 31), 2, false, 0},
        {FaktKind::rechnung, day(2025, 6, 15), 3, false, 0}, {FaktKind::rechnung, day(2025, 6, 16), 4, false, 0},
        {FaktKind::rechnung, day(2025, 6, 1), 0, false, 0},  {FaktKind::rechnung, day(2025, 6, 1), 6, true, 0},
        {FaktKind::mahnung, day(2025, 6, 19), 7, false, 0},  {FaktKind::mahnung, day(2025, 6, 20), 8, false, 0},
        {FaktKind::rechnung, day(2025, 6, 29), 9, false, day(2025, 6, 29)},
        {FaktKind::rechnung, day(2025, 6, 29), 10, false, day(2025, 6, 30)},
    };
    for (const Case& c : cases) {
        const int i = addDoc(c.kind, {{c.kind, c.date}}, c.nr);
        zahlart(i, 14, 10);
        docs().record(i)->set(FaktBit::erledigt, c.done);
        if (c.valuta) {
            Dict d = docs().dict(i);
            d.set(KEY("ValutaDate"), Value(*dayNumberToDate(c.valuta)));
            markFakturChanged(docs(), d);
        }
    }
    // An order with no date and no payment method, overdue solely because its reminder time passed
    // an hour ago.
    const int reminded = addDoc(FaktKind::auftrag, {}, 11);
    Dict r = docs().dict(reminded);
    r.set(KEY("RemindTime"), Value(dateOfDateTime(programClock().now().addSecs(-3600))));
    markFakturChanged(docs(), r);
    std::vector<int32_t> expected;
    // The expected list comes from the test for a single document and is pinned to fixed numbers
    // first. If the filter and that test were wrong in the same way, comparing the two alone would
    // not show it.
    for (int i = 0; i < docs().count(); ++i)
        if (isFakturUeberfaellig(docs(), i)) expected.push_back(docs().record(i)->fFakt_nr);
    EXPECT_EQ(expected, (std::vector<int32_t>{1, 3, 7, 9, 11}));
    EXPECT_EQ(shown(FaktFilter::ueberfaellig), expected);
}

TEST_F(FaktListTest, DocumentsOfTheMarkedPersonsOrOfOnePerson)
{
    Dict anna = addPerson("Anna"), bert = addPerson("Bert");
    const int a1 = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2026, 1, 5)}}, 1);
    const int a2 = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2020, 1, 5)}}, 2);
    const int b1 = addDoc(FaktKind::rechnung, {}, 3);
    for (int i : {a1, a2}) docs().record(i)->fPersLink = int32_t(linkOf(anna));
    docs().record(b1)->fPersLink = int32_t(linkOf(bert));
    // The two documents of Anna are opposites: number 1 is done and inside the period, number 2 is
    // open and long before it. Each of the two ways to choose persons therefore shows a different
    // one.
    docs().record(a1)->set(FaktBit::erledigt, true);
    prefSetLong(KEY("FaktTimeStart"), day(2026, 1, 1));
    // The marked persons: within the period, done ones too.
    EXPECT_EQ(shown(FaktFilter::personen, {}, {linkOf(anna)}), (std::vector<int32_t>{1}));
    // Number 3 has no date and so passes the period.
    EXPECT_EQ(shown(FaktFilter::personen, {}, {linkOf(anna), linkOf(bert)}), (std::vector<int32_t>{1, 3}));
    // One person: whatever the period, without the done ones.
    display.setFaktFilterPersLink(linkOf(anna));
    EXPECT_EQ(shown(FaktFilter::personen), (std::vector<int32_t>{2}));
}

TEST_F(FaktListTest, MarkedArticlesOpenOrdersAndDirectDebits)
{
    const Dict screw = article("Schraube", 100, 2, 10, 500);  // kept in stock: 5
    const Dict nut = article("Mutter", 50);
    // Adds a document with a single article line; the quantity is in hundredths, so 300 means 3
    // pieces.
    auto withLine = [&](int kind, int32_t nr, const Dict& a, int64_t q) {
        const int i = addDoc(kind, {}, nr);
        Dict d = docs().dict(i);
        d.set(KEY("FormArtklArray"), Value(Array{Value(line(a, q, 100))}));
        markFakturChanged(docs(), d);
        return i;
    };
    withLine(FaktKind::auftrag, 1, screw, 300);   // 3 of 5: can be delivered
    withLine(FaktKind::auftrag, 2, screw, 900);   // 9 of 5: short
    withLine(FaktKind::rechnung, 3, nut, 100);
    const int order = withLine(FaktKind::bestaetigung, 4, nut, 100);  // not kept in stock
    // Each order is measured against the stock by itself: document 1 needs 3 of 5 and is
    // deliverable, although both orders together ask for 12. Document 4 counts because its article
    // is not kept in stock, and the invoice is no order.
    EXPECT_EQ(shown(FaktFilter::lieferbar), (std::vector<int32_t>{1, 4}));
    EXPECT_EQ(dicLong(articleNow(screw), KEY("Auftrag")), 1200) << "the order figures were recomputed";
    docs().record(order)->set(FaktBit::erledigt, true);
    markFakturChanged(docs(), order);
    EXPECT_EQ(shown(FaktFilter::lieferbar), (std::vector<int32_t>{1}));

    // The marks are read when they are requested, not at every run, so the request has to come
    // after the marking.
    arts->store().setMarked(arts->store().indexOfLink(linkOf(nut)), true);
    display.requestMarkedArticles();
    // Document 4 was set to done above and still shows, so this filter does not apply the done
    // test.
    EXPECT_EQ(shown(FaktFilter::markierteArtikel), (std::vector<int32_t>{3, 4}));
    EXPECT_FALSE(docs().dict(2).contains(KEY("Aktiv"))) << "no scratch mark is left behind";
    // Without a new request the same documents show, whatever the marks now.
    arts->store().clearMarks();
    EXPECT_EQ(shown(FaktFilter::markierteArtikel, "mutter"), (std::vector<int32_t>{3, 4}));

    // Index 1 is document 2, the sole one with a direct debit payment method.
    zahlart(1, 14, 0, true);
    EXPECT_EQ(shown(FaktFilter::lastschrift), (std::vector<int32_t>{2}));
}

TEST_F(FaktListTest, PatchNumbersShowEachOpenDocumentOnceAndReportDifferences)
{
    // Writes the patch number into the remark of a line, the place where the filter looks for it.
    // Every line has the price 0.53.
    auto doc = [&](int32_t nr, std::initializer_list<std::pair<const char*, int64_t>> lines) {
        const int i = addDoc(FaktKind::auftrag, {}, nr);
        Array a;
        for (auto [bemerk, q] : lines) {
            Dict l;
            dicSetString(l, KEY("ArtklBezeich"), QStringLiteral("Aufnäher"));
            dicSetString(l, KEY("FormArtklBemerk"), QString::fromUtf8(bemerk));
            dicSetLong(l, KEY("ArtklAnzahl"), q);
            dicSetMoney(l, KEY("FormArtklEkNetto"), 53);
            a.append(Value(l));
        }
        Dict d = docs().dict(i);
        dicSetString(d, KEY("Name"), QStringLiteral("Kunde %1").arg(nr));
        d.set(KEY("FormArtklArray"), Value(a));
        markFakturChanged(docs(), d);
        return i;
    };
    doc(1, {{"Motiv p-100", 1000}, {"Motiv P-200", 500}});
    doc(2, {{"ohne Nummer", 100}});
    const int done = doc(3, {{"P-200", 500}});
    docs().record(done)->set(FaktBit::erledigt, true);
    prefSetBool(KEY("ShowErledigteFaktur"), true);  // done documents never match
    // An import row counts whole pieces, unlike the document lines: 10 here equals 1000 there.
    auto row = [](const char* nummer, int64_t anzahl, int64_t preis) {
        Dict r;
        dicSetString(r, KEY("Nummer"), QString::fromUtf8(nummer));
        dicSetLong(r, KEY("Anzahl"), anzahl);
        dicSetMoney(r, KEY("Einzelpreis"), preis);
        return Value(r);
    };
    // The rows cover a full match, a number that a document also holds but not as its first match,
    // a number nobody ordered, and a blank one. The blank number must not match, although an empty
    // text is contained in every remark.
    const Array rows{row("P-100", 10, 53), row("P-200", 4, 52), row("P-300", 1, 1), row("", 1, 1)};
    display.setAufnaeherArray(rows);
    EXPECT_EQ(shown(FaktFilter::aufnaeher), (std::vector<int32_t>{1}));
    // The display writes its counters into the rows it was given, so they can be read back here.
    // P-100 matches the remark "p-100", since case is ignored.
    EXPECT_EQ(dicLong(rows.at(0).toDict(), KEY("AufnaeherFound")), 1);
    EXPECT_EQ(dicLong(rows.at(1).toDict(), KEY("AufnaeherFound")), 0) << "only the first match of a document counts";
    EXPECT_EQ(messages.lines, QStringList{"Für folgende Nummern gibt es keine Aufträge: P-200, P-300, ,"});
    // A second pass counts anew.
    messages.lines.clear();
    EXPECT_EQ(shown(FaktFilter::aufnaeher), (std::vector<int32_t>{1}));
    // The counter is still 1 and not 2, so it is set back at the start of a run.
    EXPECT_EQ(dicLong(rows.at(0).toDict(), KEY("AufnaeherFound")), 1);

    const Array mismatch{row("P-200", 4, 52)};
    display.setAufnaeherArray(mismatch);
    Dict first = docs().dict(0);
    Array lines = dicArray(first, KEY("FormArtklArray"));
    // A line without any remark has to be passed over, leaving the P-200 line as the match.
    lines.ptrAt(0)->toDict().remove(KEY("FormArtklBemerk"));
    messages.lines.clear();
    // A difference is reported but does not hide the document. The order has 500, which is 5
    // pieces, against 4 in the import, and costs 0.53 against 0.52.
    EXPECT_EQ(shown(FaktFilter::aufnaeher), (std::vector<int32_t>{1}));
    EXPECT_EQ(messages.lines, (QStringList{"Kunde 1: Aufnäher: Anzahl Import = 4  Anzahl Bestellung = 5",
                                           "Kunde 1: Aufnäher: EK Import = $ 0.52  EK Bestellung = $ 0.53"}));
}

TEST_F(FaktListTest, ConditionFilterAndGroupsListEachDocumentOnce)
{
    Array groups = pers->groupArray();
    const Link g1 = 901, g2 = 902;
    groups.append(Value(Dict{{KEY("Link"), Value(int(g1))}, {KEY("Name"), Value("Messe")}}));
    groups.append(Value(Dict{{KEY("Link"), Value(int(g2))}, {KEY("Name"), Value("Web")}}));
    state->setGroupArray(groups);
    auto inGroups = [&](int32_t nr, int kind, std::initializer_list<Link> links) {
        const int i = addDoc(kind, {}, nr);
        IndexSet set;
        for (Link l : links) set.add(l);
        docs().dict(i).set(KEY("GroupIdxSet"), Value(set));
        return i;
    };
    inGroups(1, FaktKind::rechnung, {g1});
    inGroups(2, FaktKind::angebot, {g1, g2});
    inGroups(3, FaktKind::rechnung, {g2});
    inGroups(4, FaktKind::rechnung, {});
    // The group array may already hold entries, so the position is counted back from its end: the
    // two new groups are the last two.
    const int64_t firstGroupFilter = FaktFilter::firstGroup + groups.size() - 2;
    EXPECT_EQ(shown(firstGroupFilter), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(shown(firstGroupFilter + 1), (std::vector<int32_t>{2, 3}));
    IndexSet chosen;
    chosen.add(g1);
    chosen.add(g2);
    docs().root().set(KEY("GroupPosIdxSet"), Value(chosen));
    // Mode 1 accepts a document that is in at least one chosen group, and mode 0 requires all of
    // them. With both groups chosen that gives 1, 2, 3 against just 2.
    dicSetLong(docs().root(), KEY("GroupFiltMode"), 1);
    EXPECT_EQ(shown(FaktFilter::gruppenFilter), (std::vector<int32_t>{1, 2, 3}));
    dicSetLong(docs().root(), KEY("GroupFiltMode"), 0);
    EXPECT_EQ(shown(FaktFilter::gruppenFilter), (std::vector<int32_t>{2}));
    dicSetLong(docs().root(), KEY("GroupFiltMode"), 1);
    // The form is stored as the kind plus one. Restricting to invoices removes the offer, number
    // 2.
    prefSetLong(KEY("FaktGroupFiltFormular"), FaktKind::rechnung + 1);
    EXPECT_EQ(shown(FaktFilter::gruppenFilter), (std::vector<int32_t>{1, 3}));
    // Row n shows the same document in every column: the table's display column follows the rows.
    const RecordListHeader& table = recordList(ListFaktur);
    EXPECT_EQ(table.dispCount, 2);
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(docs().record(row)->disp, state->disp().indexAt(row));
}

TEST_F(FaktListTest, ColumnsShowSignedAmountsNumbersWithTheirYearAndTheOpenAmount)
{
    FaktCells cells(docs());
    prefSetObject(KEY("SymbolEuro"), Value("€"));
    const int credit = addDoc(FaktKind::gutschrift, {{FaktKind::gutschrift, day(2026, 2, 3)}}, 5, 12);
    // Stored amounts are positive even for a credit note; the sign appears in the cells and sums.
    // The tax is gross less net, 100.00 - 84.03 = 15.97, and turns negative as well.
    setBrutto(credit, 10000, 8403);
    const int invoice = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2026, 4, 1)}}, 7);
    // The deposit of 30.00 added next leaves 70.00 of the 100.00 open.
    setBrutto(invoice, 10000, 8403);
    docs().dict(invoice).set(KEY("AnzahlungArray"),
                             Value(Array{Value(Dict{{KEY("Betrag"), moneyNumber(3000)}})}));
    const int done = addDoc(FaktKind::rechnung, {}, 8, 3);
    setBrutto(done, 5000);
    docs().record(done)->set(FaktBit::erledigt, true);
    const int draft = addDoc(FaktKind::angebot);
    struct Case {
        int index;
        FaktColumn column;
        const char* text;
    };
    // Numbers carry the year of the document date, as in 12/26. A missing number, a missing date
    // and the open amount of a done document give empty text, whereas the done column of an open
    // document holds a space.
    const Case cases[] = {
        {credit, FaktColumn::Brutto, "-100,00"},   {credit, FaktColumn::Netto, "-84,03"},
        {credit, FaktColumn::Mwst, "-15,97"},      {credit, FaktColumn::RechNr, "12/26"},
        {credit, FaktColumn::FakturNr, "5/26"},    {invoice, FaktColumn::Offen, "70,00"},
        {invoice, FaktColumn::FakturNr, "7/26"},   {invoice, FaktColumn::RechNr, ""},
        {invoice, FaktColumn::Datum, "01.04.26"},  {invoice, FaktColumn::Erledigt, " "},
        {done, FaktColumn::Offen, ""},             {done, FaktColumn::Erledigt, "✓"},
        {draft, FaktColumn::FakturNr, "Entwurf"},  {draft, FaktColumn::Datum, ""},
        {draft, FaktColumn::Offen, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(cells.text(c.column, c.index), QString::fromUtf8(c.text)) << int(c.column);
    prefSetBool(KEY("FaktNr1NewYear"), false);
    EXPECT_EQ(cells.text(FaktColumn::FakturNr, invoice), "7");
    EXPECT_EQ(cells.text(FaktColumn::Status, invoice), "Rechnung ");
    Dict d = docs().dict(invoice);
    dicSetLong(d, KEY("Device"), 5);
    EXPECT_EQ(cells.text(FaktColumn::Device, invoice), "Nachbestellung");

    // The kind colour, set and taken back.
    setFaktKindColor(FaktKind::rechnung, QColor(Qt::red));
    EXPECT_EQ(cells.textColor(FaktColumn::Status, invoice), QColor(Qt::red));
    setFaktKindColor(FaktKind::rechnung, std::nullopt);
    // An invalid colour means that the kind has no colour of its own.
    EXPECT_FALSE(cells.textColor(FaktColumn::Status, invoice).isValid());

    // The info line sums the marked documents: the credit note counts against.
    EXPECT_EQ(bruttoSumText(docs(), invoice, docs().record(invoice)->has(FaktBit::euro) ? 1 : 0), "100,00");
    const FaktSums sums = faktMarkedSums(docs(), {credit, invoice, done});
    // -100.00 + 100.00 + 50.00 gives 50.00. The net amounts of the first two cancel out and the
    // third has none, so the info line below shows the full 50,00 as tax.
    EXPECT_EQ(sums.brutto, 5000);
    EXPECT_EQ(sums.netto, 0);
    EXPECT_EQ(sums.offen, 7000 - 10000) << "70.00 open, the credit note's 100.00 owed back, the done one nothing";
    const QString info = faktInfoLine(docs(), sums, 3, 4);
    EXPECT_TRUE(info.startsWith(QStringLiteral("Summe: Brutto: € 50,00  Netto: € 0,00  Mwst: € 50,00   Offen: € -30,00")))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Markiert: 3    Angezeigt: 4    Alle: 4"))) << info.toStdString();
}

TEST_F(FaktListTest, DeletingOnceHidesDeletingAgainRemovesAndShifts)
{
    const int a = addDoc(FaktKind::rechnung, {}, 1);
    addDoc(FaktKind::rechnung, {}, 2);
    const int c = addDoc(FaktKind::rechnung, {}, 3);
    // The indices are passed out of order on purpose, and the result counts the documents handled.
    // The records stay in the table and are merely flagged, hence the count of 3 below.
    EXPECT_EQ(deleteFakturRecords(docs(), {c, a}), 2);
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{2}));
    EXPECT_EQ(shown(FaktFilter::geloescht), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(docs().count(), 3);
    // Under filter 24 the first one goes for good; the records behind it move down.
    EXPECT_EQ(deleteFakturRecords(docs(), {state->disp().indexAt(0)}), 1);
    EXPECT_EQ(docs().count(), 2);
    EXPECT_EQ(docs().faktArray().size(), 2);
    // The records and the dictionaries are parallel and must shift together. After the removal
    // every index still has to pair a record with its own dictionary.
    for (int i = 0; i < docs().count(); ++i) EXPECT_TRUE(docs().store().holdsAt(i, docs().dict(i)));
    EXPECT_EQ(shown(FaktFilter::geloescht), (std::vector<int32_t>{3}));
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{2}));
}

TEST_F(FaktListTest, HeaderSortKeepsTheColumnAndSortsOnlyByKnownColumns)
{
    for (int32_t nr : {2, 3, 1}) addDoc(FaktKind::rechnung, {}, nr);
    // True means ascending here and is what SortReverse stores; false puts the highest number
    // first.
    EXPECT_TRUE(sortFakturByColumn(docs(), "Faktur-Nr", true));
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(dicString(docs().root(), KEY("SortKey")), "Faktur-Nr");
    EXPECT_TRUE(dicBool(docs().root(), KEY("SortReverse")));
    EXPECT_EQ(currentFakturSortCode(), 6);
    EXPECT_TRUE(sortFakturByColumn(docs(), "Faktur-Nr", false));
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{3, 2, 1}));
    // A workflow date: kept, but the table stays as it is.
    EXPECT_FALSE(sortFakturByColumn(docs(), "ZahlungDate", true));
    EXPECT_EQ(dicString(docs().root(), KEY("SortKey")), "ZahlungDate");
    EXPECT_EQ(shown(FaktFilter::all), (std::vector<int32_t>{3, 2, 1}));
    struct Case {
        const char* column;
        int code;
    };
    // Net and gross share the code 8, and -1 marks a column the table cannot be sorted by.
    for (const Case& c : {Case{"Datum", 0}, Case{"Netto", 8}, Case{"Brutto", 8}, Case{"Offen", 19}, Case{"Lieferort", 31},
                          Case{"Medium", 30}, Case{"AngebotDate", -1}})
        EXPECT_EQ(faktSortCodeOfColumn(c.column), c.code) << c.column;
}

TEST(FaktSearchNumber, TheLeadingWholeNumberOfTheText)
{
    struct Case {
        const char* text;
        int64_t n;
    };
    // Reading stops at the first character that does not fit, so "12,5" gives 12. Text without a
    // leading number gives 0, the same as an empty text.
    for (const Case& c : {Case{"1234", 1234}, Case{" 12 ab", 12}, Case{"ab 12", 0}, Case{"-5", -5}, Case{"", 0},
                          Case{"12,5", 12}})
        EXPECT_EQ(faktSearchNumber(QString::fromLatin1(c.text)), c.n) << c.text;
}

TEST_F(FaktListTest, CustomersWhoseLastPurchaseLiesBeforeAnInvoiceAreListed)
{
    // Both customers get an invoice of 1 March 2026. Anna's stored last purchase in January is too
    // old for that, while Bert's in May is later and therefore fine.
    Dict anna = addPerson("Anna"), bert = addPerson("Bert");
    dicSetLong(anna, KEY("LastBuy"), day(2026, 1, 1));
    dicSetLong(bert, KEY("LastBuy"), day(2026, 5, 1));
    const int late = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2026, 3, 1)}}, 1);
    const int early = addDoc(FaktKind::rechnung, {{FaktKind::rechnung, day(2026, 3, 1)}}, 2);
    addDoc(FaktKind::angebot, {{FaktKind::angebot, day(2026, 9, 1)}}, 3);  // no invoice date
    docs().record(late)->fPersLink = int32_t(linkOf(anna));
    docs().record(early)->fPersLink = int32_t(linkOf(bert));
    // Cleared first, so that the check at the end proves it was the listing that marked the person
    // as changed.
    dicSetBool(anna, KEY("Changed"), false);
    EXPECT_EQ(listWrongLastBuy(docs(), *pers), 1);
    // Stops the test here if the count is wrong, because front() on an empty list is not allowed.
    ASSERT_EQ(messages.lines.size(), 1);
    EXPECT_EQ(messages.lines.front(), "Falsches lastBuy: \"Anna\" Kunde: 01.01.2026 Real: 01.03.2026");
    EXPECT_TRUE(dicBool(anna, KEY("Changed")));
}
