/*
 * Runs the document header editor without its dialog: begin() opens a document by its table index,
 * readFields() and toggleKind() take the input, and store() decides whether the record and its
 * dictionary are written. Its result tells Written, Unchanged, Stay and Gone apart, and the tests
 * then look at the table, the change flags and the prompts. An expected prompt is announced before
 * the call that raises it. A field left unset in HeaderInput keeps its value, so an empty input
 * can be read in just before storing. The last test checks the titles and PDF paths made from a
 * document.
 */
#include "documents/DocumentsFixture.h"

#include "core/messages/MessageBoxes.h"
#include "core/units/Clock.h"
#include "documents/edit/HeaderEdit.h"
#include "documents/functions/FaktTitle.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {
// Today is 2026-12-19.
class HeaderEditTest : public DocumentsFixture {
protected:
    // The clock is a member of this fixture and is registered by address, so TearDown() has to
    // unregister it before the fixture goes away.
    void SetUp() override
    {
        DocumentsFixture::SetUp();
        setClock(&clock);
    }
    void TearDown() override
    {
        setClock(nullptr);
        DocumentsFixture::TearDown();
    }
    // The record as it is in the table now.
    FaktRecord now(int i) { return *docs().record(i); }
    // Compares raw bytes, so that a change in a field the test does not name shows up too.
    static bool sameBytes(const FaktRecord& a, const FaktRecord& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
    ManualClock clock;
};
} // namespace

TEST_F(HeaderEditTest, NumberChecksFollowTheYearAndTheCreditNoteSetting)
{
    // One row is one new document, dated in `slot` and still without numbers, into which the two
    // numbers are then typed.
    struct Case {
        const char* what;
        bool creditNumbered;
        int kind;
        int slot;
        uint16_t date;
        int32_t faktNr, rechNr;
        QString refusal;  // empty: accepted
        bool keep = false;  // the case's document stays for the cases after it
    };
    // The first placeholder is the refused number, the other two are the year and the highest
    // number given in it. For invoice numbers of 2026 that is 12, held by the kind12 document
    // below, so advance invoices share the numbering.
    const QString rechTaken = QStringLiteral("|Rechnungsnummer %1 existiert schon!||Höchste vergebene Nr. im Jahr %2 = %3");
    // The highest document number of 2026 is 4. The deleted document below has number 5, which
    // does not count.
    const QString faktTaken = QStringLiteral("|Fakturierungsnummer %1 existiert schon!||Höchste vergebene Nr. im Jahr %2 = %3");
    // The order matters: the first row's document stays in the table, and the later refusals of
    // invoice number 7 and document number 3 rest on it.
    const Case cases[] = {
        {"invoice 7 of 2026 beside invoice 7 of 2025", false, 4, 4, day(2026, 4, 1), 3, 7, {}, true},
        {"a second invoice 7 dated 2026", false, 4, 4, day(2026, 6, 1), 71, 7, rechTaken.arg(7).arg(2026).arg(12)},
        {"an unused invoice number of 2026", false, 4, 4, day(2026, 6, 1), 71, 8, {}},
        {"credit note 7 while credit notes have no invoice numbers", false, 9, 9, day(2026, 6, 1), 72, 7, {}},
        {"credit note 7 with invoice numbers for credit notes", true, 9, 9, day(2026, 6, 1), 72, 7,
         rechTaken.arg(7).arg(2026).arg(12)},
        {"invoice 12 against an advance invoice dated 2026", false, 4, 4, day(2026, 6, 1), 73, 12,
         rechTaken.arg(12).arg(2026).arg(12)},
        {"a deleted invoice does not hold its number", false, 4, 4, day(2026, 6, 1), 74, 5, {}},
        {"document number 3 of 2026 again", false, 0, 0, day(2026, 2, 1), 3, 0, faktTaken.arg(3).arg(2026).arg(4)},
        {"document number 3 in 2024", false, 0, 0, day(2024, 2, 1), 3, 0, {}},
    };
    addDoc(FaktKind::rechnung, {{4, day(2025, 4, 1)}}, 1, 7);
    addDoc(FaktKind::rechnung, {{4, day(2026, 5, 1)}}, 4, 9);
    addDoc(FaktKind::kind12, {{11, day(2026, 5, 2)}}, 2, 12);
    const int gone = addDoc(FaktKind::rechnung, {{4, day(2026, 5, 3)}}, 5, 5);
    // Without a second argument the document is only marked as deleted and keeps its place and
    // numbers in the table. With `true`, as at the end of the loop, it is removed.
    docs().store().deleteRecord(gone);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Set anew for each row, because the setting would otherwise carry over from the row
        // before.
        prefSetBool(KEY("GutschriftRechNr"), c.creditNumbered);
        const int i = addDoc(c.kind, {{c.slot, c.date}});
        HeaderEdit e;
        ASSERT_TRUE(e.begin(docs(), i));
        HeaderInput in;
        in.faktNr = c.faktNr;
        in.rechNr = c.rechNr;
        e.readFields(in);
        // The list of shown prompts grows over all rows, so only the difference belongs to this
        // one.
        const size_t before = prompts.shown.size();
        if (!c.refusal.isEmpty()) prompts.expectMessage();
        // A refused number keeps the dialog open (Stay), and neither number may reach the record.
        EXPECT_EQ(e.store(), c.refusal.isEmpty() ? HeaderEdit::Stored::Written : HeaderEdit::Stored::Stay);
        if (!c.refusal.isEmpty()) {
            ASSERT_EQ(prompts.shown.size(), before + 1);
            EXPECT_EQ(prompts.shown.back().text, boxText(c.refusal));
            EXPECT_EQ(now(i).fRech_nr(), 0) << "nothing written";
        } else {
            EXPECT_EQ(now(i).fRech_nr(), c.rechNr);
        }
        // The case's document goes again, so that the next case sees the same table.
        if (!c.keep) docs().store().deleteRecord(docs().store().indexOfLink(e.link()), true);
    }
    EXPECT_TRUE(prompts.done());
}

TEST_F(HeaderEditTest, TheKindRisesToTheHighestDatedKindAndNeverFalls)
{
    const int i = addDoc(FaktKind::angebot, {{0, day(2026, 3, 1)}}, 5, 0);
    HeaderEdit e;
    ASSERT_TRUE(e.begin(docs(), i));
    // An invoice date needs an invoice number; the box stays off.
    prompts.expectMessage();
    // The record has no invoice number yet, so the date is refused and the working copy keeps 0 in
    // slot 4.
    EXPECT_EQ(e.toggleKind(FaktKind::rechnung, todayDayNumber()), HeaderEdit::KindToggle::Refused);
    EXPECT_EQ(prompts.shown.back().text, boxText(QStringLiteral("||Bitte den Status im Formular-Fenster umstellen")));
    EXPECT_EQ(e.last().dateOld[4], 0);
    // A credit note takes its date without one while credit notes are not numbered.
    EXPECT_EQ(e.toggleKind(FaktKind::gutschrift, todayDayNumber()), HeaderEdit::KindToggle::Set);
    // A second toggle of the same kind takes the date away again. This leaves the invoice date set
    // below as the one that decides the kind.
    EXPECT_EQ(e.toggleKind(FaktKind::gutschrift, todayDayNumber()), HeaderEdit::KindToggle::Cleared);
    // With its invoice number the offer becomes an invoice on OK.
    HeaderInput in;
    in.rechNr = 11;
    // The number has to be read in before the toggle. Otherwise the invoice date would be refused
    // as above.
    e.readFields(in);
    EXPECT_EQ(e.toggleKind(FaktKind::rechnung, todayDayNumber()), HeaderEdit::KindToggle::Set);
    // The empty input must not undo the number and the date already collected.
    e.readFields(HeaderInput());
    EXPECT_EQ(e.store(), HeaderEdit::Stored::Written);
    EXPECT_EQ(now(i).fStatus, FaktKind::rechnung);
    EXPECT_EQ(now(i).dateOld[4], todayDayNumber());
    // Clearing the date again leaves the kind.
    HeaderEdit again;
    ASSERT_TRUE(again.begin(docs(), i));
    // The stored date counts as set, so the first toggle in a new editor clears it.
    EXPECT_EQ(again.toggleKind(FaktKind::rechnung, todayDayNumber()), HeaderEdit::KindToggle::Cleared);
    again.readFields(HeaderInput());
    EXPECT_EQ(again.store(), HeaderEdit::Stored::Written);
    EXPECT_EQ(now(i).fStatus, FaktKind::rechnung);
    EXPECT_EQ(now(i).dateOld[4], 0);
    EXPECT_TRUE(prompts.done());
}

TEST_F(HeaderEditTest, TheSameValuesTypedAgainWriteNothing)
{
    const int i = addDoc(FaktKind::rechnung, {{4, day(2026, 3, 1)}}, 5, 5);
    // The Dict refers to the document's own data: what is set through `d` is in the document at
    // once.
    Dict d = docs().dict(i);
    dicSetString(d, KEY("Remark"), QStringLiteral("eilt"));
    dicSetDouble(d, KEY("RabProz"), 2.5);
    dicSetLong(d, KEY("FaktInterval"), 3);
    dicSetDate(d, KEY("ValutaDate"), dateOfDayNumber(day(2026, 4, 1)));
    markFakturChanged(docs(), d);
    // Cleared after the preparation, so that a list flag found at the end can come only from the
    // editor.
    changeFlags().clearAll();
    const FaktRecord before = now(i);
    // A deep copy is needed, since a plain Dict shares its content with the document and would be
    // compared with itself.
    const Dict was = docs().dict(i).deepCopy();

    HeaderEdit e;
    ASSERT_TRUE(e.begin(docs(), i));
    HeaderInput in;
    in.kindDates[4] = day(2026, 3, 1);
    in.faktNr = 5;
    in.rechNr = 5;
    in.remark = QStringLiteral("eilt");
    in.rabProz = 2.5;
    in.interval = 3;
    // The value date typed again (at another hour of the same day).
    in.valuta = std::optional<Date>(dateOfDateTime(QDateTime(QDate(2026, 4, 1), QTime(8, 0))));
    // An empty text and a box left off must count as equal to values the document was never given
    // here.
    in.ihrZeichen = QString();
    in.gebucht = false;
    e.readFields(in);
    EXPECT_FALSE(e.edited());
    EXPECT_EQ(e.store(), HeaderEdit::Stored::Unchanged);
    EXPECT_TRUE(sameBytes(now(i), before));
    EXPECT_TRUE(Value(docs().dict(i)) == Value(was));
    EXPECT_FALSE(changeFlags().listChanged("Faktur"));
}

TEST_F(HeaderEditTest, ZurueckOnTheSizeQuestionThenCancelLeavesTheDocument)
{
    const int i = addDoc(FaktKind::angebot, {{0, day(2026, 3, 1)}}, 5, 0);
    changeFlags().clearAll();
    const FaktRecord before = now(i);
    const Dict was = docs().dict(i).deepCopy();
    HeaderEdit e;
    ASSERT_TRUE(e.begin(docs(), i));
    HeaderInput in;
    // 2,100,000 characters pass the limit even at one byte each and with 2 MB taken as 2,097,152
    // bytes.
    in.remark = QString(2'100'000, QLatin1Char('x'));
    // This flag belongs to the record and the remark to the dictionary, so the test covers both
    // halves of the document.
    in.gedruckt = true;
    e.readFields(in);
    prompts.answer(QStringLiteral("Zurück"));
    // "Zurück" answers the question without writing, and the editor stays open until cancel() and
    // end().
    EXPECT_EQ(e.store(), HeaderEdit::Stored::Stay);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("größer als 2 MB")));
    EXPECT_EQ(prompts.shown.back().defaultButton(), QStringLiteral("Zurück"));
    e.cancel();
    e.end();
    EXPECT_TRUE(sameBytes(now(i), before));
    EXPECT_TRUE(Value(docs().dict(i)) == Value(was));
    EXPECT_FALSE(changeFlags().listChanged("Faktur"));
    // "Macht nichts" stores it, with its size.
    HeaderEdit again;
    ASSERT_TRUE(again.begin(docs(), i));
    // The same input again, so that only the answer to the question differs.
    again.readFields(in);
    prompts.answer(QStringLiteral("Macht nichts"));
    EXPECT_EQ(again.store(), HeaderEdit::Stored::Written);
    EXPECT_TRUE(now(i).has(FaktBit::gedruckt));
    EXPECT_GT(dicLong(docs().dict(i), KEY("DataSize")), 2'000'000);
    EXPECT_TRUE(changeFlags().listChanged("Faktur"));
    EXPECT_TRUE(prompts.done());
}

TEST_F(HeaderEditTest, ADeletedDocumentStaysDeletedUnlessAnEditIsStored)
{
    const int i = addDoc(FaktKind::rechnung, {{4, day(2026, 3, 1)}}, 5, 5);
    // The deletion is held twice, as a mark in the record and as the key "Deleted" in the
    // dictionary. Both have to stay when nothing is edited and both have to go when an edit is
    // stored.
    docs().store().deleteRecord(i);
    ASSERT_TRUE(now(i).isDeleted());
    changeFlags().clearAll();
    HeaderEdit look;
    ASSERT_TRUE(look.begin(docs(), i));
    look.readFields(HeaderInput());
    EXPECT_EQ(look.store(), HeaderEdit::Stored::Unchanged);
    EXPECT_TRUE(now(i).isDeleted());
    EXPECT_TRUE(dicBool(docs().dict(i), KEY("Deleted")));
    EXPECT_FALSE(changeFlags().listChanged("Faktur"));

    HeaderEdit edit;
    ASSERT_TRUE(edit.begin(docs(), i));
    HeaderInput in;
    in.remark = QStringLiteral("doch noch");
    edit.readFields(in);
    EXPECT_EQ(edit.store(), HeaderEdit::Stored::Written);
    EXPECT_FALSE(now(i).isDeleted());
    // The key is removed, not set to false.
    EXPECT_FALSE(docs().dict(i).contains(KEY("Deleted")));
    EXPECT_EQ(dicString(docs().dict(i), KEY("Remark")), QStringLiteral("doch noch"));
}

TEST_F(HeaderEditTest, TheDocumentIsFoundByItsLinkAndAGoneOneIsNotWritten)
{
    const int first = addDoc(FaktKind::angebot, {{0, day(2026, 3, 1)}}, 1, 0);
    const int i = addDoc(FaktKind::angebot, {{0, day(2026, 3, 2)}}, 2, 0);
    HeaderEdit e;
    ASSERT_TRUE(e.begin(docs(), i));
    HeaderInput in;
    in.remark = QStringLiteral("verschoben");
    e.readFields(in);
    // The table moves under the dialog.
    docs().store().deleteRecord(first, true);
    // The document in front of it is gone, so the index drops by one, from 1 to 0.
    EXPECT_EQ(e.index(), i - 1);
    EXPECT_EQ(e.store(), HeaderEdit::Stored::Written);
    EXPECT_EQ(dicString(docs().dict(i - 1), KEY("Remark")), QStringLiteral("verschoben"));

    HeaderEdit gone;
    ASSERT_TRUE(gone.begin(docs(), i - 1));
    docs().store().deleteRecord(i - 1, true);
    prompts.expectMessage();
    HeaderInput more;
    // A real change, so that store() has something to write and must notice that the document is
    // gone.
    more.erledigt = true;
    gone.readFields(more);
    EXPECT_EQ(gone.store(), HeaderEdit::Stored::Gone);
    // The missing document is not added to the table again.
    EXPECT_EQ(docs().count(), 0);
    EXPECT_TRUE(prompts.done());
}

TEST_F(HeaderEditTest, TheDialogLeavesTheWindowsHoldOnTheDocument)
{
    const int i = addDoc(FaktKind::angebot, {{0, day(2026, 3, 1)}}, 1, 0);
    Dict d = docs().dict(i);
    // The entry is there before begin(), with a value that can be recognised. Opening and ending
    // the editor may neither replace nor clear it.
    dicSetLong(d, KEY("OpenDialog"), 77);
    HeaderEdit e;
    ASSERT_TRUE(e.begin(docs(), i));
    e.end();
    EXPECT_EQ(dicLong(docs().dict(i), KEY("OpenDialog")), 77);
}

TEST_F(HeaderEditTest, ThePdfFileOfAKindIsNamedByTheTitle)
{
    // The part after "<" is the first name: the title shows it in front, as "Erika Muster".
    Dict p = addPerson(QStringLiteral("Muster<Erika"));
    const int i = addDoc(FaktKind::rechnung, {{4, day(2026, 3, 1)}}, 12, 34);
    docs().record(i)->fPersLink = int32_t(linkOf(p));
    prefSetObject(KEY("PdfPath"), Value(QStringLiteral("/tmp/pdf")));
    // The invoice title carries both numbers, the offer title below only the document number.
    EXPECT_EQ(faktTitle(docs(), i, 4), QStringLiteral("Rechnung Nr.34  F-Nr.12 an Erika Muster"));
    EXPECT_EQ(faktTitle(docs(), i, 0), QStringLiteral("Angebot F-Nr.12 an Erika Muster"));
    // With both numbers equal to 12 the title shows the number once.
    docs().record(i)->setFRech_nr(12);
    EXPECT_EQ(faktTitle(docs(), i, 4), QStringLiteral("Rechnung Nr.12 an Erika Muster"));
    docs().record(i)->fFakt_nr = 0;
    docs().record(i)->fPersLink = 0;
    // Without a document number the title says "(Entwurf)", although the invoice number is still
    // 12. Person link 0 gives "? ?".
    EXPECT_EQ(faktTitle(docs(), i, 1), QStringLiteral("Auftrag (Entwurf) an ? ?"));
    Dict kinds = docs().formArtArray().at(0).toDict();
    dicSetString(kinds, KEY("Name"), QStringLiteral("Angebot/Offerte"));
    // The slash in the kind's name becomes a hyphen, as it would otherwise split the file name
    // into a directory and a file.
    EXPECT_EQ(faktPdfPath(docs(), i, 0), QStringLiteral("/tmp/pdf/Angebot-Offerte (Entwurf) an ? ?.pdf"));
}
