// The list-output window of a person list: its formats, the three outputs
// through the buttons and the toolbar, answered from the script.
#include "forms/FormsTestSupport.h"

#include "contacts/listoutput/PersonListSource.h"
#include "core/access/RecordAccess.h"
#include "forms/listoutput/ListFormats.h"
#include "forms/widgets/ClAusgabe.h"
#include "forms/widgets/ClGraphic.h"
#include "forms/widgets/PrintPanels.h"
#include "framework/list/ListState.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClListbox.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/ListOutputReadBack.h"
#include "support/PdfPrintPanels.h"
#include "support/Shots.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QToolBar>
#include <gtest/gtest.h>

namespace {

// Builds a person with a single address. The number is 100 plus the link, so links 1 and 3 become
// "101" and "103", the values the CSV check looks for.
Dict person(int64_t link, const QString& name, const QString& ort)
{
    Dict a;
    dicSetLong(a, KEY("Link"), 1);
    a.set(KEY("Name1"), Value(name));
    a.set(KEY("Ort"), Value(ort));
    Array addresses;
    addresses.append(Value(a));
    Dict p;
    dicSetLong(p, KEY("Link"), link);
    p.set(KEY("Nr"), Value(QString::number(100 + link)));
    p.set(KEY("PersAdrArray"), Value(addresses));
    return p;
}

// The person list window the output is opened for.
class PersonList : public ClListbox {
public:
    explicit PersonList(DictStore& persons) : ClListbox(persons)
    {
        addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 200);
        addFilterItem(QStringLiteral("Alle"), 0);
        setNoModal(true);
    }
};

// Opens a list of three persons with the first and third marked, so an output that ignored the
// marks would contain "Bauer". The tests then open the output window on that list.
class ListOutputWindow : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        setTextMeasurer(nullptr);
        // Registers the source of person lists, which TearDown() takes out again by setting an
        // empty maker for the same list type.
        installPersonListSource();
        setPrintPanels(&panels);
        Array records;
        for (const Dict& p : {person(1, "Adler", "Köln"), person(2, "Bauer", "Bonn"), person(3, "Claus", "Essen")})
            records.append(Value(p));
        store.setData(records);
        list = std::make_unique<PersonList>(store);
        list->awakeFromNib();
        list->openListbox(store.data());
        list->state().markRow(0, true);
        list->state().markRow(2, true);
    }
    void TearDown() override
    {
        // The output window was given a plain pointer to the list, so it is closed before the list
        // is destroyed.
        closeAusgabeWindow();
        // Previews are top-level windows that the fixture does not own. topLevelWidgets() returns
        // a list by value, so deleting a window does not disturb the loop.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<ClGraphic*>(w)) delete w;
        list.reset();
        setPrintPanels(nullptr);
        setListOutputSourceMaker(ListPersonLegacy, {});
        FormsFixture::TearDown();
    }
    // Compares the whole text, so "In Datei" has to be given without the ellipsis that the button
    // of the same purpose carries. Returns null when no item matches; the window must have a
    // toolbar.
    static QAction* toolbarItem(ClAusgabe& w, const char* text)
    {
        for (QAction* a : w.findChild<QToolBar*>()->actions())
            if (a->text() == QString::fromUtf8(text)) return a;
        return nullptr;
    }
    // Counts visible previews. One that was closed drops out even if its object still exists,
    // which the checks for an empty result rely on.
    static std::vector<ClGraphic*> previews()
    {
        std::vector<ClGraphic*> out;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* g = qobject_cast<ClGraphic*>(w); g && g->isVisible()) out.push_back(g);
        return out;
    }
    // Declared before the list, which is constructed on it, so the store outlives the list.
    DictStore store{QStringLiteral("Person")};
    std::unique_ptr<PersonList> list;
    // Starts empty, so the output window finds no formats in it and has to write its defaults.
    Dict root;
    PdfPrintPanels panels;
};

} // namespace

TEST_F(ListOutputWindow, TheWindowFitsAndPutsOutThroughItsButtons)
{
    ClAusgabe* w = openAusgabeWindow(ListPersonLegacy, list.get(), QStringLiteral("Personen drucken/exportieren"), root);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The defaults written for a file without formats are not saved yet.
    EXPECT_EQ(w->model()->rowCount(), 2);
    // The star marks unsaved changes, here the default formats the window has just written.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("* Personen drucken/exportieren"));
    // It fits a laptop screen and can be made larger and smaller.
    EXPECT_LE(w->width(), 1366);
    // Measures the frame and not just the content, so the title bar counts towards the height
    // where the platform provides one.
    EXPECT_LE(w->frameGeometry().height(), 740);
    EXPECT_LT(w->minimumWidth(), w->width());
    EXPECT_GT(w->maximumWidth(), 1366);
    auto* drucken = childNamed<QPushButton>(*w, "druckenButton");
    auto* datei = childNamed<QPushButton>(*w, "dateiButton");
    auto* vorschau = childNamed<QPushButton>(*w, "vorschauButton");
    EXPECT_EQ(drucken->text(), QStringLiteral("Drucken …"));
    EXPECT_EQ(datei->text(), QStringLiteral("In Datei …"));
    EXPECT_EQ(vorschau->text(), QStringLiteral("Vorschau"));
    EXPECT_EQ(childNamed<QRadioButton>(*w, "markiertButton")->text(), QStringLiteral("Markierte Datensätze"));
    EXPECT_TRUE(childNamed<QRadioButton>(*w, "markiertButton")->isChecked());
    // The range is preset to end at 3, the number of persons in the list.
    EXPECT_EQ(childNamed<QLineEdit>(*w, "bisField")->text(), QStringLiteral("3"));
    EXPECT_FALSE(childNamed<QLineEdit>(*w, "startField")->isVisible()) << "no label format";
    w->resize(900, 520);
    EXPECT_TRUE(saveShot(w->grab().toImage(), dataFolder(), QStringLiteral("list-output.png")));

    // "In Datei" with the CSV format: the file of the format is proposed, the marked persons go into it.
    w->markRow(1, false);
    const QString csv = dataFolder() + QStringLiteral("Personen.csv");
    prompts.choosePaths({csv});
    datei->click();
    ASSERT_EQ(prompts.panels.size(), 1u);
    EXPECT_EQ(prompts.panels[0].title, QStringLiteral("Ausgabe-Datei wählen"));
    EXPECT_EQ(prompts.panels[0].proposedName, QStringLiteral("Personen.csv"));
    const std::vector<QStringList> read = csvRows(csv, QStringLiteral("utf-8-sig"));
    // One heading row and the two marked persons; the ASSERT protects the row access below.
    ASSERT_EQ(read.size(), 3u);
    // Joins the first column of both rows: "101" and "103" give "101103", so this one comparison
    // checks the persons and their order.
    EXPECT_EQ(read[1].value(0) + read[2].value(0), QStringLiteral("101103"));

    // "Vorschau" with the printed list opens the preview on the rows.
    w->markRow(0, false);
    vorschau->click();
    ASSERT_EQ(previews().size(), 1u);
    EXPECT_EQ(previews().front()->windowTitle(), QStringLiteral("Vorschau Listenausgabe"));
    // Checked on the laid-out rows and not on the window's pixels. Joining the texts makes it
    // irrelevant which cell holds a name.
    QStringList texts = rowTexts(w->printData());
    EXPECT_TRUE(texts.join('|').contains(QStringLiteral("Adler")) && texts.join('|').contains(QStringLiteral("Claus")));
    EXPECT_FALSE(texts.join('|').contains(QStringLiteral("Bauer")));
    // Closed here because the print check below expects no visible preview at all.
    previews().front()->close();

    // "Drucken" prints through the print panel and leaves no preview open.
    panels.output = dataFolder() + QStringLiteral("Druck.pdf");
    drucken->click();
    EXPECT_EQ(panels.shown, 1);
    EXPECT_TRUE(previews().empty());
    const QString printed = pdfText(panels.output);
    EXPECT_TRUE(printed.contains(QStringLiteral("Personenliste")) && printed.contains(QStringLiteral("Claus")))
        << printed.toStdString();

    // A wrong range is refused before anything goes out; the field keeps the focus.
    childNamed<QRadioButton>(*w, "bereichButton")->setChecked(true);
    // Not a number, so the range cannot be read. The expected message is queued before the click,
    // which brings it up at once.
    childNamed<QLineEdit>(*w, "vonField")->setText(QStringLiteral("x"));
    prompts.expectMessage();
    vorschau->click();
    EXPECT_TRUE(previews().empty());
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Falscher Bereich"))) << prompts.shown.back().text.toStdString();
}

TEST_F(ListOutputWindow, WithoutAChosenFormatNothingCanBePutOut)
{
    ClAusgabe* w = openAusgabeWindow(ListPersonLegacy, list.get(), QStringLiteral("Personen drucken/exportieren"), root);
    ASSERT_NE(w, nullptr);
    const char* const buttons[] = {"druckenButton", "dateiButton", "vorschauButton"};
    const char* const items[] = {"In Datei", "Vorschau", "Drucken"};
    // Opening the window already selects a format, so the buttons start enabled and the change
    // below is a real one.
    for (const char* b : buttons) EXPECT_TRUE(childNamed<QPushButton>(*w, b)->isEnabled()) << b;
    // No events are processed before the checks, so the buttons and toolbar items have to follow
    // the selection directly.
    w->tableView()->clearSelection();
    ASSERT_TRUE(w->selectedRows().empty());
    for (const char* b : buttons) EXPECT_FALSE(childNamed<QPushButton>(*w, b)->isEnabled()) << b;
    for (const char* i : items) {
        QAction* a = toolbarItem(*w, i);
        ASSERT_NE(a, nullptr) << i;
        EXPECT_FALSE(a->isEnabled()) << i;
    }
    EXPECT_TRUE(saveShot(w->grab().toImage(), dataFolder(), QStringLiteral("list-output-none.png")));
    // Marking a row again must bring everything back, so the disabled state is not a one-way step.
    w->markRow(0, false);
    for (const char* b : buttons) EXPECT_TRUE(childNamed<QPushButton>(*w, b)->isEnabled()) << b;
    for (const char* i : items) EXPECT_TRUE(toolbarItem(*w, i)->isEnabled()) << i;
}
