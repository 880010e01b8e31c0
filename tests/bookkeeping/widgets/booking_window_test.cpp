/*
 * Drives the booking list ClBuchung, its dialog ClEditBuchung and the file import ClBuchImport
 * against the books of BooksFixture. SetUp fills the journal with four bookings, three of them
 * inside the period shown, and opens the list, so every test starts from the same visible rows.
 * Dialog scripts and message answers are queued in prompts before the action that needs them; the
 * tests then compare the list's text with the journal records. List rows and journal indexes are
 * different things: indexOfName() finds the latter. Hooks that tests install for the booking
 * editor and the calendar are taken out again at their end.
 */
#include "bookkeeping/BooksFixture.h"
#include "bookkeeping/list/BookingFilters.h"
#include "bookkeeping/services/RealBookkeepingServices.h"
#include "bookkeeping/widgets/ClBuchImport.h"
#include "bookkeeping/widgets/ClBuchung.h"
#include "bookkeeping/widgets/ClEditBuchung.h"
#include "contacts/PersonEditFakes.h"
#include "core/units/DayNumbers.h"
#include "core/units/Currency.h"
#include "core/units/Vat.h"
#include "framework/widgets/ClMyDatePicker.h"
#include "framework/widgets/ClTrennfeld.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/DialogFit.h"
#include "support/Shots.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

namespace {
// The bookings of March 2025 in a shown booking list: Bank (1200) and Kasse
// (1000) are money accounts, Erlöse (8400, 19 %) and Bücher (8300, 7 %) contra accounts.
class BookingWindowTest : public BooksFixture {
protected:
    // The order matters: rates, accounts, period and bookings have to be in place before the
    // window is built and works out its rows.
    void SetUp() override
    {
        BooksFixture::SetUp();
        prefSetBool(KEY("AskDelete"), true);
        useDataFolder(dataFolder());
        // Rates are hundredths of a percent, and their position is used as a code: 0 is 19 %, 1 is
        // 7 %, 2 is no VAT.
        tavo.mwst[0] = 1900;
        tavo.mwst[1] = 700;
        tavo.mwst[2] = 0;
        addGruppe(1, 1, 10);
        addGruppe(2, 0, 40);
        addKonto(1, kontoGeldkto | kontoAnfEuro, "Bank", 1200);
        addKonto(2, kontoGeldkto | kontoAnfEuro, "Kasse", 1000);
        addKonto(11, kontoEinnahme, "Erlöse", 8400);
        addKonto(13, kontoEinnahme, "Bücher", 8300);
        // umst_satz holds a position in tavo.mwst, not a rate, so 1 gives this account 7 %. The
        // record is reached through the account's link 13, not its number 8300.
        konten().record(konten().findKontoByLink(13, true))->umst_satz = 1;
        // The period is read from the preferences, and both ends are part of it; it decides which
        // bookings the list and the account totals count.
        prefSetLong(KEY("TimeStart"), day(2025, 3, 1));
        prefSetLong(KEY("TimeEnd"), day(2025, 3, 31));
        const struct {
            int d;
            int64_t cents;
            int32_t gegen;
            const char* name;
        } rows[] = {{3, 11900, 11, "Beratung"}, {5, 1070, 13, "Fachbuch"}, {9, 59500, 11, "Projekt Müller"}};
        for (const auto& r : rows) {
            // The gross amounts are chosen to give round nets: 11900 / 1,19 = 10000, 1070 / 1,07 =
            // 1000 and 59500 / 1,19 = 50000 cents.
            const int i = addBuchung(day(2025, 3, r.d), r.cents, 1, r.gegen, r.gegen == 13 ? 700 : 1900);
            Dict d = journal().dict(i);
            dicSetString(d, KEY("Name"), QString::fromUtf8(r.name));
        }
        addBuchung(day(2025, 4, 2), 5000, 1, 11, 1900);  // after the period
        // Tests check whether the dialog marks a booking as changed, so the marks from creating
        // them must not remain.
        for (int i = 0; i < journal().count(); ++i) journal().dict(i).remove(KEY("Changed"));
        window = std::make_unique<ClBuchung>(books());
        window->awakeFromNib();
        window->calcDisp(1);
        window->show();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        // The window goes first, and what is still in the event queue is handled while the
        // fixture's books are there.
        window.reset();
        QApplication::processEvents();
        BooksFixture::TearDown();
    }
    // Returns -1 for an unknown ident; columns are addressed by ident so that their order may
    // change.
    int columnOf(const QString& ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == ident) return int(i);
        return -1;
    }
    // Gives the texts as displayed, in row order, so sorting, filter and number format are all
    // part of what is compared.
    QStringList column(const char* ident) const
    {
        const int c = columnOf(QString::fromLatin1(ident));
        QStringList out;
        for (int r = 0; r < window->model()->rowCount(); ++r) out << window->model()->index(r, c).data().toString();
        return out;
    }
    // Queues the script for the next booking dialog; it has to be called before the double click
    // or command that opens it.
    void inBookingDialog(std::function<void(ClEditBuchung&)> act) { prompts.inDialogOf<ClEditBuchung>(std::move(act)); }
    // setText() alone clears the modified flag and sends no editingFinished, so both are supplied
    // here, the flag after the text. Where a test uses plain setText(), the value is first looked
    // at when a button is pressed.
    static void type(QLineEdit* field, const QString& text)
    {
        field->setText(text);
        field->setModified(true);
        emit field->editingFinished();
    }
    static void press(QWidget& w, const char* name) { childNamed<QPushButton>(w, name)->click(); }
    // Gives the index in the journal, not the row in the list, and the first match if a name
    // occurs twice. Tests look it up afresh, because inserting or sorting can move a booking.
    int indexOfName(const QString& name)
    {
        for (int i = 0; i < journal().count(); ++i)
            if (dicString(journal().dict(i), KEY("Name")) == name) return i;
        return -1;
    }
    // Writes the bytes untouched, so the test decides on encoding and line ends. The file is
    // closed when f goes out of scope, before the caller uses the path.
    QString writeFile(const char* name, const QByteArray& bytes)
    {
        const QString path = dataFolder() + QString::fromLatin1(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    std::unique_ptr<ClBuchung> window;
};
} // namespace

TEST_F(BookingWindowTest, TheListShowsThePeriodSearchesAndSumsTheMarked)
{
    // The fourth booking, dated 2 April, lies outside the period and must be missing here.
    EXPECT_EQ(column("Name"), (QStringList{"Beratung", "Fachbuch", "Projekt Müller"}));
    EXPECT_EQ(column("Brutto"), (QStringList{"119,00", "10,70", "595,00"}));
    EXPECT_EQ(column("Netto"), (QStringList{"100,00", "10,00", "500,00"}));
    EXPECT_EQ(column("Von"), (QStringList{"Bank", "Bank", "Bank"}));
    EXPECT_EQ(column("Nach"), (QStringList{"Erlöse", "Bücher", "Erlöse"}));
    EXPECT_TRUE(window->windowTitle().contains(QStringLiteral("/ Buchungen"))) << window->windowTitle().toStdString();

    // The filter pop-up lists the money accounts, then the contra accounts.
    auto* filters = childNamed<QComboBox>(*window, "filterPopup");
    QStringList items;
    for (int i = 0; i < filters->count(); ++i) items << filters->itemText(i);
    // The empty text is the entry that parts the two groups. What stands before "Keine" is left
    // out of the comparison.
    EXPECT_EQ(items.mid(items.indexOf(QStringLiteral("Keine")) + 1),
              (QStringList{"Bank", "Kasse", QString(), "Erlöse", "Bücher"}));
    // An account's filter code is FirstAccount plus its link, here 11 for Erlöse, which leaves out
    // the booking on Bücher.
    window->changeFilter(BuchFilter::FirstAccount + 11);
    EXPECT_EQ(column("Name"), (QStringList{"Beratung", "Projekt Müller"}));

    // Marked: the sums are what the account's totals count.
    window->markRow(0, false);
    window->markRow(1, true);
    QApplication::processEvents();
    const QString info = childNamed<QLabel>(*window, "markInfo")->text();
    const QString symbol = currencySymbol(1);
    // The sums are 119,00 + 595,00 = 714,00 gross and 100,00 + 500,00 = 600,00 net. "Alle" counts
    // the whole journal, so the April booking makes it 4 although it is not displayed.
    EXPECT_TRUE(info.startsWith(QStringLiteral("Summe: Brutto: %1 714,00  Netto: %1 600,00   Markiert: 2    Angezeigt: 2    Alle: 4").arg(symbol)))
        << info.toStdString();
    books().totals().calcKontoSummen(true);
    // The account total is net and limited to the period: 10000 + 50000 cents. The April booking
    // on the same account would add to it if the period were ignored.
    EXPECT_EQ(konten().record(konten().findKontoByLink(11, true))->summe, 60000);

    // Back to the whole period, so that the search has all three rows to choose from; "müller"
    // also shows that case does not matter.
    window->changeFilter(BuchFilter::Period);
    childNamed<QLineEdit>(*window, "searchField")->setText(QStringLiteral("müller"));
    window->searchFilter();
    EXPECT_EQ(column("Name"), QStringList{"Projekt Müller"});
    // An amount is found by the text shown in the list, decimal comma included.
    childNamed<QLineEdit>(*window, "searchField")->setText(QStringLiteral("10,70"));
    window->searchFilter();
    EXPECT_EQ(column("Name"), QStringList{"Fachbuch"});
    childNamed<QLineEdit>(*window, "searchField")->clear();
    window->searchFilter();

    window->resize(1366, 700);
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(window->grab().toImage(), dataFolder(), QStringLiteral("booking-list.png")));
    // Leaves room for the window frame on a screen 768 pixels high.
    EXPECT_LE(window->frameGeometry().height(), 768);
}

TEST_F(BookingWindowTest, TheDialogKeepsAmountsInStepRefusesWhatItCannotReadAndStores)
{
    inBookingDialog([this](ClEditBuchung& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Buchung editieren"));
        EXPECT_EQ(d.bruttoField->text(), QStringLiteral("119,00"));
        EXPECT_EQ(d.nettoField->text(), QStringLiteral("100,00"));
        EXPECT_EQ(d.gegenTable->selectedItems().value(1)->text(), QStringLiteral("Erlöse"));
        // The booking carries this mark while its dialog is open; after closing, the key must be
        // gone from the journal entry.
        EXPECT_TRUE(dicBool(journal().dict(indexOfName(QStringLiteral("Beratung"))), KEY("OpenDialog")));
        // Entering the net leads the gross: 200,00 x 1,19 = 238,00.
        type(d.nettoField, QStringLiteral("200,00"));
        EXPECT_EQ(d.bruttoField->text(), QStringLiteral("238,00"));
        // "Bücher" takes its own rate; the gross stays.
        d.gegenTable->selectRow(1);
        EXPECT_EQ(d.mwstPopup->currentIndex(), 1);
        // The gross of 238,00 is kept and the net worked out anew at 7 %: 238 / 1,07 = 222,43
        // after rounding.
        EXPECT_EQ(d.nettoField->text(), QStringLiteral("222,43"));
        // Typing a money account's number makes it a transfer.
        type(d.kontoNrField, QStringLiteral("1000"));
        // 1000 is Kasse, a money account, so the pop-up switches to transfer by itself; typing
        // 8400 switches it back and brings the 19 % of Erlöse with it.
        EXPECT_EQ(d.umbuchungPopup->currentIndex(), 1);
        EXPECT_EQ(d.gegenKontoTxt->text(), QStringLiteral("Kasse"));
        type(d.kontoNrField, QStringLiteral("8400"));
        EXPECT_EQ(d.umbuchungPopup->currentIndex(), 0);
        // A gross it cannot read is said and keeps the focus; nothing is stored.
        d.bruttoField->setText(QStringLiteral("12,5x"));
        // The answer has to be queued before the press, because the message appears during the
        // click. The bad text was set without editingFinished, so it is the check on OK that meets
        // it.
        prompts.expectMessage();
        press(d, "okButton");
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.focusWidget(), d.bruttoField);
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("12,5x"))) << prompts.shown.back().text.toStdString();
        d.bruttoField->setText(QStringLiteral("1.190,00"));
        EXPECT_TRUE(saveShot(d.grab().toImage(), dataFolder(), QStringLiteral("booking-dialog.png")));
        dialogfit::expectFitsALaptop(d, dataFolder(), QStringLiteral("booking-dialog"));
        // The text with a thousands point is accepted this time, and 1.190,00 is stored as 119000
        // cents.
        press(d, "okButton");
    });
    window->doubleClick(0);
    EXPECT_TRUE(prompts.done());
    const int i = indexOfName(QStringLiteral("Beratung"));
    const BuchRecord& r = *journal().record(i);
    EXPECT_EQ(r.wert_brutto, 119000);
    EXPECT_EQ(r.gegenLinkNew, 11);
    EXPECT_EQ(r.umst, 1900);  // Erlöse's rate, taken again when its number was typed
    EXPECT_TRUE(dicBool(journal().dict(i), KEY("Changed")));
    EXPECT_FALSE(journal().dict(i).contains(KEY("OpenDialog")));
    // Goes from the journal index to the list row through disp(). If the booking were not listed,
    // row would end at the size and value(row) would give an empty text, failing the comparison.
    int row = 0;
    while (row < window->disp().size() && window->disp().indexAt(row) != i) ++row;
    EXPECT_EQ(column("Brutto").value(row), QStringLiteral("1.190,00"));

    // Opened and left with OK unchanged: not marked again.
    journal().dict(i).remove(KEY("Changed"));
    // The mark was removed just before, so finding it again would mean that OK writes even when
    // nothing was edited.
    inBookingDialog([](ClEditBuchung& d) { press(d, "okButton"); });
    window->doubleClick(row);
    EXPECT_FALSE(dicBool(journal().dict(i), KEY("Changed")));
}

TEST_F(BookingWindowTest, NextStepsThroughTheRowsAndTheNumberIsCheckedInItsYear)
{
    // Read before the dialog opens and captured by value, so the script can enter a number known
    // to be taken.
    const int nrOfFachbuch = journal().record(indexOfName(QStringLiteral("Fachbuch")))->buch_nr;
    inBookingDialog([this, nrOfFachbuch](ClEditBuchung& d) {
        EXPECT_EQ(d.nameField->text(), QStringLiteral("Beratung"));
        // Next stays in the same dialog object and loads the following row of the list into its
        // fields.
        press(d, "nextButton");
        EXPECT_EQ(d.nameField->text(), QStringLiteral("Fachbuch"));
        press(d, "nextButton");
        EXPECT_EQ(d.nameField->text(), QStringLiteral("Projekt Müller"));
        // The number of another booking of 2025: the next free one is offered.
        d.nrField->setText(QString::number(nrOfFachbuch));
        // The question comes up while Next stores the last row, so its answer is queued before the
        // press.
        prompts.answer(QStringLiteral("Neue Nr. verwenden"));
        press(d, "nextButton");  // on the last row: stored and closed
    });
    window->doubleClick(0);
    EXPECT_TRUE(prompts.done());
    const ScriptedPrompter::Prompt& asked = prompts.shown.back();
    EXPECT_TRUE(asked.text.contains(QStringLiteral("existiert schon"))) << asked.text.toStdString();
    EXPECT_EQ(asked.defaultButton(), QStringLiteral("Neue Nr. verwenden"));
    // SetUp makes four bookings in 2025, the April one included although it is not listed, so the
    // next free number of that year is 5.
    EXPECT_EQ(journal().record(indexOfName(QStringLiteral("Projekt Müller")))->buch_nr, 5);
}

TEST_F(BookingWindowTest, ANewBookingGoesAgainOnCancel)
{
    const int before = journal().count();
    inBookingDialog([this, before](ClEditBuchung& d) {
        // The booking is already in the journal while its dialog is open; Cancel therefore has to
        // take it out again, not merely skip storing it.
        EXPECT_EQ(journal().count(), before + 1);
        d.nameField->setText(QStringLiteral("Wird verworfen"));
        press(d, "cancelButton");
    });
    window->newEntry();
    EXPECT_EQ(journal().count(), before);
    EXPECT_EQ(indexOfName(QStringLiteral("Wird verworfen")), -1);

    inBookingDialog([](ClEditBuchung& d) {
        d.nameField->setText(QStringLiteral("Bleibt"));
        // An amount without decimals means whole units: "50" is stored as 5000 cents.
        type(d.bruttoField, QStringLiteral("50"));
        press(d, "okButton");
    });
    window->newEntry();
    // Stops here if the booking is missing, since -1 is no index to read a record with.
    ASSERT_GE(indexOfName(QStringLiteral("Bleibt")), 0);
    EXPECT_EQ(journal().record(indexOfName(QStringLiteral("Bleibt")))->wert_brutto, 5000);
}

TEST_F(BookingWindowTest, TheDocumentsOpenTheirBookingInTheDialog)
{
    // Connects the service to this window and turns the window's result round. Seen from the
    // service, Cancel must give false and OK true. The hook captures the fixture, so it must not
    // stay installed after the test.
    setBookingEditor([this](int64_t link, const QString& title) { return !window->editBooking(Link(uint64_t(link)), title); });
    RealBookkeepingServices services(books());
    // Documents refer to a booking by its link, which is passed as a signed 64-bit number and
    // converted back in the hook.
    const Link link = journal().linkAt(indexOfName(QStringLiteral("Fachbuch")));
    inBookingDialog([](ClEditBuchung& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Skonto Buchung editieren"));
        press(d, "cancelButton");
    });
    EXPECT_FALSE(services.editBooking(int64_t(link), QStringLiteral("Skonto Buchung editieren")));
    inBookingDialog([](ClEditBuchung& d) { press(d, "okButton"); });
    EXPECT_TRUE(services.editBooking(int64_t(link), QString()));
    setBookingEditor(nullptr);
    // Without an editor the service still reports success; no dialog script is queued, as none may
    // open.
    EXPECT_TRUE(services.editBooking(int64_t(link), QString()));
}

TEST_F(BookingWindowTest, TheImportShowsTheLinesFirstAndBooksOnlyASoundFile)
{
    // Matches the separator used in the two files below.
    g.listSeparator = QStringLiteral(";");
    // The quoted text contains the separator itself, and \xE4 is "ä" in Windows-1252; the escape
    // ends there because "r" is no hex digit. The second line books to 1000, a money account, and
    // has no line break at its end.
    const QString good = writeFile("gut.csv", "10.3.2025;\"Miete; M\xE4rz\";1.190,00;19;8400;1200;1\r\n"
                                              "11.3.2025;Bareinlage;500;0;1000;1200;2");
    // The first line is sound and the second has an unreadable amount, to show that one bad line
    // holds back the whole file.
    const QString bad = writeFile("kaputt.csv", "10.3.2025;Miete;1.190,00;19;8400;1200;1\n"
                                                "11.3.2025;Porto;4,9x;19;8400;1200;2\n");
    const int before = journal().count();
    // Queues the answers for the separator dialog. The inner lambda runs after this one has
    // returned, so it holds fresh by value.
    auto separator = [this](bool fresh) {
        prompts.inDialogOf<ClTrennfeld>([fresh](ClTrennfeld& t) {
            t.trennMatrix->button(2)->click();
            (fresh ? t.but2 : t.but3)->click();
        });
    };

    // A faulty line: shown, and nothing can be booked.
    separator(true);
    prompts.choosePaths({bad});
    prompts.inDialogOf<ClBuchImport>([](ClBuchImport& p) {
        EXPECT_EQ(p.lineTable->rowCount(), 2);
        // The fault is reported in the last column looked at here, on the row of the bad line; the
        // sound line is listed as well.
        EXPECT_EQ(p.lineTable->item(1, 8)->text(), QStringLiteral("Betrag „4,9x“ nicht lesbar"));
        EXPECT_FALSE(childNamed<QPushButton>(p, "okButton")->isEnabled());
        // With Cancel as the default button, pressing Return cannot start a booking that is not
        // possible.
        EXPECT_TRUE(childNamed<QPushButton>(p, "cancelButton")->isDefault());
        press(p, "cancelButton");
    });
    window->importBookings();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(journal().count(), before);

    // A sound one in Windows-1252 without a final break: both lines, after "Buchen".
    separator(true);
    prompts.choosePaths({good});
    prompts.inDialogOf<ClBuchImport>([this](ClBuchImport& p) {
        EXPECT_EQ(p.lineTable->rowCount(), 2);
        // The separator inside the quotes stayed part of the text, and the umlaut was decoded
        // correctly.
        EXPECT_EQ(p.lineTable->item(0, 2)->text(), QStringLiteral("Miete; März"));
        // Both accounts of this line are money accounts, so the preview announces it as a
        // transfer.
        EXPECT_EQ(p.lineTable->item(1, 5)->text(), QStringLiteral("1000 Kasse (Umbuchung)"));
        EXPECT_TRUE(childNamed<QPushButton>(p, "okButton")->isEnabled());
        EXPECT_TRUE(saveShot(p.grab().toImage(), dataFolder(), QStringLiteral("booking-import.png")));
        EXPECT_LE(p.height(), 700);
        press(p, "okButton");
    });
    // For the closing message with the count, which follows after the preview has been accepted.
    prompts.expectMessage();
    window->importBookings();
    EXPECT_TRUE(prompts.done());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("2 Buchungen sind importiert"));
    EXPECT_EQ(journal().count(), before + 2);
    const int miete = indexOfName(QStringLiteral("Miete; März"));
    ASSERT_GE(miete, 0);
    EXPECT_EQ(journal().record(miete)->wert_brutto, 119000);
    // The record holds the account's link, 2 for Kasse, and not the number 1000 that stands in the
    // file.
    EXPECT_EQ(journal().record(indexOfName(QStringLiteral("Bareinlage")))->gegenLinkNew, 2);
}

TEST_F(BookingWindowTest, AReminderBecomesACalendarEventOfTheBooking)
{
    // A local object registered by pointer, so the bridge has to be set back to null before the
    // test returns.
    FakeCalendar calendar;
    setCalendarBridge(&calendar);
    inBookingDialog([](ClEditBuchung& d) {
        EXPECT_FALSE(d.remindDate->isVisible());
        // click() acts like the user and emits clicked, which setChecked() would not do; the date
        // field appears in answer to it.
        d.remindCheck->click();
        EXPECT_TRUE(d.remindDate->isVisible());
        d.remindDate->setDateTime(QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
        press(d, "okButton");
    });
    window->doubleClick(1);
    const int i = indexOfName(QStringLiteral("Fachbuch"));
    ASSERT_EQ(calendar.calls.size(), 1u);
    EXPECT_EQ(calendar.calls[0].title, QStringLiteral("Fachbuch"));
    // Asserted before the optional is dereferenced below.
    ASSERT_TRUE(calendar.calls[0].start.has_value());
    EXPECT_EQ(dateTimeOfDate(*calendar.calls[0].start), QDateTime(QDate(2025, 3, 20), QTime(9, 0)));
    // The identifier of the event is kept with the booking, which ties the two together for later
    // changes.
    EXPECT_EQ(dicString(journal().dict(i), KEY("IcalId")), QStringLiteral("event-1"));

    // Unchecked: the event goes with the reminder.
    inBookingDialog([](ClEditBuchung& d) {
        EXPECT_TRUE(d.remindCheck->isChecked());
        d.remindCheck->click();
        press(d, "okButton");
    });
    window->doubleClick(1);
    // Clearing the check box removes both the time and the event's identifier, so the booking no
    // longer points to an event.
    EXPECT_FALSE(journal().dict(i).contains(KEY("RemindTime")));
    EXPECT_FALSE(journal().dict(i).contains(KEY("IcalId")));
    setCalendarBridge(nullptr);
}

TEST_F(BookingWindowTest, AHeaderClickSortsTheJournalByItsCode)
{
    window->sortRequested(columnOf(QStringLiteral("Brutto")), false);
    // For this column, largest first is the plain order: the amounts run downwards and SortReverse
    // still stays false.
    EXPECT_EQ(column("Brutto"), (QStringList{"595,00", "119,00", "10,70"}));
    EXPECT_EQ(dicString(books().root(), KEY("SortKey")), QStringLiteral("Brutto"));
    EXPECT_FALSE(dicBool(books().root(), KEY("SortReverse")));
    EXPECT_EQ(journal().table()->sortCode, 4);
    // Sorting rearranges the journal itself and not just the view, so the list counts as changed.
    EXPECT_TRUE(journal().listChanged());
    window->sortRequested(columnOf(QStringLiteral("Name")), true);
    EXPECT_EQ(column("Name"), (QStringList{"Beratung", "Fachbuch", "Projekt Müller"}));
    // The net amount is no sort code of the journal: the order stays.
    window->sortRequested(columnOf(QStringLiteral("Netto")), false);
    // Sorting by net downwards would have put "Projekt Müller" first; both the rows and the stored
    // SortKey show that the request was passed over.
    EXPECT_EQ(column("Name"), (QStringList{"Beratung", "Fachbuch", "Projekt Müller"}));
    EXPECT_EQ(dicString(books().root(), KEY("SortKey")), QStringLiteral("Name"));
}
