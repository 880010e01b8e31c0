/*
 * Checks the window that lists the document lines of chosen articles or of one customer, against a
 * small set of documents built per test. doc() puts documents into the fixture's store,
 * openHistory() turns them into rows, and the tests then read rows, sums and title back as
 * displayed text. Filters, period, search, double click and text export are called directly on the
 * window. Dialogs are answered in advance, so the expected message, path or period has to be set
 * up before the call that asks for it.
 */
#include "documents/widgets/DocumentWindowFixture.h"
#include "support/Children.h"

#include "core/units/PeriodChoice.h"
#include "core/units/PeriodText.h"
#include "documents/list/FaktDelete.h"
#include "documents/widgets/ClArtikelHistory.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/FileBytes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
// The period dialog, answered with the period it is given.
struct ChosenPeriod : PeriodServices {
    // Fills in the prepared period and returns 0, which the window takes as a confirmed dialog:
    // the period test sees its list narrowed afterwards.
    int openPeriodDialog(PeriodValues& values, bool, bool) override
    {
        values = chosen;
        return 0;
    }
    void periodChanged() override {}
    PeriodValues chosen;
};

class ArtikelHistoryWindow : public DocumentWindowFixture {
protected:
    // The base fixture comes first because the window and addPerson() work on the data it sets up.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        window = std::make_unique<ClArtikelHistory>();
        window->awakeFromNib();
        other = addPerson(QStringLiteral("Zacharias Zweiter"));
    }
    // The period services are a local object of the test body and are already gone here, so the
    // pointer is cleared before anything else. The window goes before the base fixture, which
    // takes down the data the window shows.
    void TearDown() override
    {
        setPeriodServices(nullptr);
        window.reset();
        DocumentWindowFixture::TearDown();
    }
    // A document of the kind for the person, dated in its kind's slot, with the lines.
    int doc(int kind, const Dict& person, uint16_t date, std::initializer_list<Dict> ls, int32_t nr)
    {
        // The kind doubles as the index of the date slot, so an invoice has its date in the
        // invoice slot and an offer in the offer slot.
        const int i = addDoc(kind, {{kind, date}}, nr);
        // The document is tied to the person in two ways: by this link in the record and by the
        // display name in the dictionary.
        docs().record(i)->fPersLink = int32_t(linkOf(person));
        Dict d = docs().dict(i);
        dicSetString(d, KEY("Name"), persAdrName1Disp(person, 0));
        for (const Dict& l : ls) lines(i).append(Value(l));
        return i;
    }
    // Gives -1 for an unknown ident. column() passes the result on unchecked, so the ident has to
    // be one of the window's columns.
    int columnOf(const char* ident) const
    {
        for (size_t i = 0; i < window->columns().size(); ++i)
            if (window->columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    // Reads the displayed text from top to bottom, so a comparison with the result also fixes the
    // order of the rows and the German number format.
    QStringList column(const char* ident) const
    {
        QStringList out;
        for (int r = 0; r < window->model()->rowCount(); ++r)
            out << window->model()->index(r, columnOf(ident)).data().toString();
        return out;
    }
    // The second argument of markRow() is false for the first row and true for the following ones,
    // which adds them to the same selection. Events are processed so that the info line is up to
    // date when a test reads it.
    void select(std::initializer_list<int> rows)
    {
        bool first = true;
        for (int r : rows) {
            window->markRow(r, !first);
            first = false;
        }
        QApplication::processEvents();
    }
    QString infoText() const { return childNamed<QLabel>(*window, "markInfo")->text(); }

    std::unique_ptr<ClArtikelHistory> window;
    // A second person, so that tests by customer or by name have documents that must drop out.
    Dict other;
};
} // namespace

TEST_F(ArtikelHistoryWindow, OpensOnTheArticlesShowsTheirLinesAndSumsTheSelection)
{
    // Quantities are in hundredths and prices in cents: 150 shows as 1,5 and 119 as 1,19. At 19 %
    // tax the net price is 119 / 1.19 = 100, shown as 1,00.
    doc(FaktKind::rechnung, customer, day(2026, 3, 2), {line(screw, 150, 119), line(drill, 100, 11900)}, 4);
    doc(FaktKind::angebot, other, day(2026, 3, 1), {line(screw, 250, 119)}, 9);
    // Has no line with the screw, so it must not appear in the first list; the drill line of the
    // invoice must not either.
    doc(FaktKind::gutschrift, other, day(2026, 3, 3), {line(drill, 100, 11900)}, 2);
    ASSERT_TRUE(window->openHistory({linkOf(screw)}, 0));
    EXPECT_TRUE(window->isVisible());
    // The rows stand in the order the documents were added, not by date: 2 March comes before 1
    // March.
    EXPECT_EQ(column("Date"), QStringList({"02.03.26", "01.03.26"}));
    EXPECT_EQ(column("FaktArt"), QStringList({"Rechnung", "Angebot"}));
    EXPECT_EQ(column("RechNr"), QStringList({"4", "9"}));
    EXPECT_EQ(column("Anzahl"), QStringList({"1,5", "2,5"}));
    EXPECT_EQ(column("Brutto"), QStringList({"1,19", "1,19"}));
    EXPECT_EQ(column("Netto"), QStringList({"1,00", "1,00"}));
    EXPECT_EQ(column("PersName"), QStringList({"Müller GmbH", "Zacharias Zweiter"}));
    EXPECT_TRUE(window->windowTitle().endsWith(" / Artikel History  ( Alle )")) << window->windowTitle().toStdString();
    // Without a selection the sums are zero, although two rows are listed.
    EXPECT_EQ(infoText().toStdString(), "Summe Anzahl: 0  Nettosumme: 0,00   Bruttosumme: 0,00");
    // Quantity 1.5 + 2.5 = 4 and net 1.50 + 2.50 = 4.00. Gross is rounded per row before adding,
    // 1.78 + 2.97 = 4.75; adding first would give 4.76.
    select({0, 1});
    // 1.5 × 1.19 = 1.785 and 2.5 × 1.19 = 2.975: exact halves go toward zero.
    EXPECT_EQ(infoText().toStdString(), "Summe Anzahl: 4  Nettosumme: 4,00   Bruttosumme: 4,75");
    EXPECT_FALSE(childNamed<QCheckBox>(*window, "bundleMemberCheck")->isChecked());
    EXPECT_TRUE(childNamed<QCheckBox>(*window, "bundleMemberCheck")->isEnabled());

    // Opened for one customer: every line of their documents, and no bundle box.
    prefSetBool(KEY("HistoryAddBundleMember"), true);
    window->openHistory({}, linkOf(other));
    EXPECT_EQ(column("Artikel"), QStringList({"Schraube M8", "Bohrmaschine"}));
    // The line of a credit note counts negative: 11900 cents become -119,00.
    EXPECT_EQ(column("Brutto"), QStringList({"1,19", "-119,00"}));
    // The stored preference is on at this point, yet opening for a customer must neither tick the
    // box nor put the setting into the request.
    EXPECT_FALSE(childNamed<QCheckBox>(*window, "bundleMemberCheck")->isEnabled());
    EXPECT_FALSE(childNamed<QCheckBox>(*window, "bundleMemberCheck")->isChecked());
    EXPECT_FALSE(window->request().addBundleMembers);

    // The window's picture: it fits the small screen.
    window->resize(1100, 560);
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(saveShot(shot, dataFolder(), QStringLiteral("artikel-history.png")));
    EXPECT_LE(window->minimumSizeHint().width(), 1366);
    EXPECT_LE(window->frameGeometry().height(), 768);
}

TEST_F(ArtikelHistoryWindow, KindPeriodAndSearchNarrowTheList)
{
    // The dates surround the February period used below: 31 January is one day too early, 28
    // February is its last day.
    doc(FaktKind::rechnung, customer, day(2026, 1, 31), {line(screw, 100, 119)}, 1);
    doc(FaktKind::mahnung, customer, day(2026, 2, 10), {line(screw, 100, 119)}, 2);
    doc(FaktKind::auftrag, other, day(2026, 2, 28), {line(screw, 100, 119)}, 3);
    window->openHistory({linkOf(screw)}, 0);
    ASSERT_EQ(window->model()->rowCount(), 3);

    auto* popup = childNamed<QComboBox>(*window, "filterPopup");
    const int invoices = popup->findData(QVariant::fromValue(qlonglong(FaktKind::rechnung)));
    ASSERT_GE(invoices, 0);
    popup->setCurrentIndex(invoices);
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice by the user, so the
    // test emits it.
    emit popup->activated(invoices);
    EXPECT_EQ(column("RechNr"), QStringList({"1", "2"})) << "invoices with their reminders";
    window->changeFilter(FaktKind::auftrag);
    EXPECT_EQ(column("RechNr"), QStringList({"3"}));
    // A filter set from code has to move the popup along, or it would show a kind other than the
    // one listed.
    EXPECT_EQ(popup->currentData().toLongLong(), FaktKind::auftrag);

    // Lifts the order filter first; with it still on, the reminder expected below would be
    // missing.
    window->filter_all();
    ChosenPeriod period;
    period.chosen = {day(2026, 2, 1), day(2026, 2, 28), periodDefined, 2026};
    setPeriodServices(&period);
    window->setZeitraum();
    EXPECT_EQ(column("RechNr"), QStringList({"2", "3"})) << "both end days count";
    EXPECT_TRUE(window->windowTitle().contains("01.02.26 - 28.02.26")) << window->windowTitle().toStdString();

    // Typed in lower case while the name starts with a capital: the search ignores case. It works
    // within the period, which still applies.
    childNamed<QLineEdit>(*window, "searchField")->setText(QStringLiteral("zacharias"));
    window->searchFilter();
    EXPECT_EQ(column("RechNr"), QStringList({"3"}));
    window->filter_all();
    EXPECT_EQ(window->model()->rowCount(), 2) << "the period stays, the search goes";
    EXPECT_TRUE(childNamed<QLineEdit>(*window, "searchField")->text().isEmpty());
}

TEST_F(ArtikelHistoryWindow, ADoubleClickOpensTheDocumentWhileItIsThere)
{
    const int invoice = doc(FaktKind::rechnung, customer, day(2026, 3, 2), {line(screw, 100, 119)}, 4);
    window->openHistory({linkOf(screw)}, 0);
    // Row -1 stands for no row and must open nothing.
    window->doubleClick(-1);
    EXPECT_EQ(formularWindows().windowOf(invoice), nullptr);
    window->doubleClick(0);
    ASSERT_NE(formularWindows().windowOf(invoice), nullptr);
    formularWindows().closeAll();
    QApplication::processEvents();

    // The row stays until the next recalculation; its document may be gone by then.
    ASSERT_FALSE(deleteFaktRecord(docs(), invoice, false));
    // The result false above goes with a successful deletion, which the empty store confirms.
    ASSERT_EQ(docs().count(), 0);
    // Row 0 is still in the table although its document is gone, so the window has to notice that
    // and open nothing.
    window->doubleClick(0);
    EXPECT_EQ(formularWindows().frontWindow(), nullptr);
}

TEST_F(ArtikelHistoryWindow, TheSelectedRowsGoIntoATextFile)
{
    doc(FaktKind::rechnung, customer, day(2026, 3, 2), {line(screw, 150, 119)}, 4);
    doc(FaktKind::angebot, other, day(2026, 3, 1), {line(screw, 250, 119)}, 9);
    window->openHistory({linkOf(screw)}, 0);
    // Nothing is selected yet, so the export has to stop with a message before it asks for a file.
    prompts.expectMessage();
    window->inDatei();
    EXPECT_EQ(prompts.shown.back().text.toStdString(), "\nBitte erst Artikel markieren");

    // Marks the offer only; the invoice in row 0 must then be absent from the file.
    select({1});
    const QString path = dataFolder() + "Artikel-History.txt";
    prompts.choosePaths({path});
    window->inDatei();
    ASSERT_FALSE(prompts.panels.empty());
    EXPECT_EQ(prompts.panels.back().title, "Ausgabe-Datei wählen");
    EXPECT_EQ(prompts.panels.back().proposedName, "Artikel-History");
    // The file starts with the UTF-8 byte order mark, then come the header and one line per
    // selected row, with tabs between the fields and a line feed at the end.
    EXPECT_EQ(fileBytes(path), QByteArray("\xEF\xBB\xBF") + QStringLiteral("Datum\tArt\tNr.\tAnzahl\tBrutto\tNetto\tArtikel\tKunde\n"
                                                                        "01.03.26\tAngebot\t9\t2,5\t1,19\t1,00\tSchraube M8\tZacharias Zweiter\n")
                                                              .toUtf8());
    EXPECT_TRUE(prompts.done());
}
