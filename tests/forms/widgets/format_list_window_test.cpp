#include "forms/FormsTestSupport.h"
#include "forms/SomeDocuments.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/messages/Protocol.h"
#include "core/modules/ChangeFlags.h"
#include "core/neighbours/DocumentServices.h"
#include "core/text/Localizable.h"
#include "forms/formats/FormatRecords.h"
#include "forms/neighbours/FormDocumentSource.h"
#include "forms/widgets/ClFormularListbox.h"
#include "framework/editor/EditorTarget.h"
#include "framework/neighbours/TextEditors.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/Children.h"
#include "support/Shots.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

// The position is the kind number: openFormateBox(4) must show "Rechnung" and kind 9 gives
// "Gutschrift" in the editor's title. kindName() indexes without a range check, so the table needs
// an entry for each kind number the window asks about.
const char* const kindNames[] = {"Angebot",     "Auftrag",    "Auftragsbestätigung", "Lieferschein", "Rechnung",
                                 "Erinnerung",  "Mahnung",    "Letzte Mahnung",      "Bestellung",   "Gutschrift",
                                 "Brief",       "Belegart 12", "Preisanfrage"};

// The documents file's layouts and kinds as the documents hand them over.
class Layouts : public FormDocumentSource {
public:
    // Returned by value, yet the tests expect source.formats itself to grow after newEntry(). That
    // works because a copied Array shares its contents with the one it was copied from.
    Array formularFormatArray() override { return formats; }
    std::optional<Dict> documentDictionary(int64_t) override { return std::nullopt; }
    int documentKind(int64_t) override { return -1; }
    QString kindName(int k) override { return QString::fromUtf8(kindNames[k]); }
    Array formats;
};

// The text editor as the list opens it: what it was given.
class OpenedEditors : public TextEditors {
public:
    // Opens nothing and returns at once. Holding the shared pointer keeps the target alive after
    // the call, so a test can play the editor's part later through takeText() and textTaken().
    void openEditorWithString(const RichText& t, const QString& title, std::shared_ptr<EditorTextTarget> to) override
    {
        text = t;
        shownTitle = title;
        target = std::move(to);
    }
    RichText text;
    QString shownTitle;
    std::shared_ptr<EditorTextTarget> target;
};

// Keeps the fakes, the window and the helpers that address cells by row and column ident. Row 0 is
// "Standard" with link 1, row 1 is "Ohne Logo" with link 2.
class FormatListWindow : public FormsFixture {
protected:
    void SetUp() override
    {
        FormsFixture::SetUp();
        useDataFolder(dataFolder());
        // The source and the services are registered as plain pointers to members of this fixture,
        // and before the window is built, so that they are there from its construction on.
        setFormDocumentSource(&source);
        setDocumentServices(&documents);
        source.formats.append(Value(layout(1, "Standard")));
        source.formats.append(Value(layout(2, "Ohne Logo")));
        box = std::make_unique<ClFormularListbox>();
        box->awakeFromNib();
    }
    void TearDown() override
    {
        // The window goes first, while the source and services it works with are still registered.
        // The pointers are then cleared because the objects behind them end with this fixture and
        // the next test brings its own.
        box.reset();
        setDocumentServices(nullptr);
        setFormDocumentSource(nullptr);
        FormsFixture::TearDown();
    }
    // Gives each kind a text that names both its layout and its kind, so a mixed-up copy shows in
    // the text itself: layout(2, "Ohne Logo") holds "Ohne Logo Art 9" for kind 9. The name is
    // filled in before the number, so it must not contain a place marker such as %1.
    static Dict layout(int64_t link, const char* name)
    {
        Dict f = newFormatContent(std::nullopt);
        dicSetLong(f, KEY("Link"), link);
        dicSetString(f, KEY("Name"), QString::fromUtf8(name));
        for (int k = 0; k < formatKindCount; ++k)
            formatKindDict(f, k)->set(KEY("Text"), Value(formText(QStringLiteral("%1 Art %2").arg(QString::fromUtf8(name)).arg(k))));
        return f;
    }
    // Counts positions in the array, not visible rows. A deleted layout is merely flagged and
    // keeps its position, so format(1) can still be read after its deletion.
    Dict format(int i) const { return source.formats.at(i).toDict(); }
    // Looks the column up by ident so that the tests do not depend on the column order. An unknown
    // ident gives -1, which index() passes on unchecked, so callers have to name an existing
    // column.
    int columnOf(const char* ident) const
    {
        for (size_t i = 0; i < box->columns().size(); ++i)
            if (box->columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    QModelIndex index(int row, const char* ident) const { return box->model()->index(row, columnOf(ident)); }
    QString cell(int row, const char* ident) const { return index(row, ident).data().toString(); }
    // Writes with the edit role, as a cell editor does when it commits, so the window's reactions
    // to an edit run too, including a file panel. False means that the model refused the value.
    bool setCell(int row, const char* ident, const QVariant& v) { return box->model()->setData(index(row, ident), v, Qt::EditRole); }
    void chooseKind(int kind)
    {
        // Finds the entry by the kind number stored as its data, not by its position.
        // setCurrentIndex() does not emit activated, which Qt reserves for a choice by the user,
        // so the signal is emitted by hand.
        auto* popup = childNamed<QComboBox>(*box, "formularArtPopup");
        const int i = popup->findData(kind);
        ASSERT_GE(i, 0);
        popup->setCurrentIndex(i);
        emit popup->activated(i);
    }
    void writePdf(const QString& path)
    {
        // Just a header and an end marker, without a page to draw: the tests that use it compare
        // paths and modes. The file is closed when f goes out of scope, so it is complete on
        // return.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("%PDF-1.4\n%%EOF\n");
    }

    // Declared before the window, so members are destroyed in an order that ends the window before
    // its source and services.
    Layouts source;
    SomeDocuments documents;
    std::unique_ptr<ClFormularListbox> box;
};

} // namespace

TEST_F(FormatListWindow, OpensOnTheKindAskedForAndFitsALaptop)
{
    box->openFormateBox(4);
    ASSERT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::NonModal) << "an ordinary window beside the documents";
    auto* popup = childNamed<QComboBox>(*box, "formularArtPopup");
    ASSERT_EQ(popup->count(), formatKindCount);
    EXPECT_EQ(popup->currentText(), QStringLiteral("Rechnung"));
    EXPECT_EQ(box->numberOfRows(), 2);
    EXPECT_EQ(cell(0, "Name"), QStringLiteral("Standard"));
    EXPECT_EQ(cell(1, "Name"), QStringLiteral("Ohne Logo"));
    EXPECT_EQ(cell(0, "FormatGrafik1Mode"), QStringLiteral("0"));
    EXPECT_TRUE(cell(0, "FormatGrafik1Path").isEmpty());
    // Only the name and the modes are typed in.
    for (const char* ident : {"Pos", "FormatGrafik1Path", "FormatGrafik2Path"})
        EXPECT_FALSE(box->model()->flags(index(0, ident)) & Qt::ItemIsEditable) << ident;
    for (const char* ident : {"Name", "FormatGrafik1Mode", "FormatGrafik2Mode"})
        EXPECT_TRUE(box->model()->flags(index(0, ident)) & Qt::ItemIsEditable) << ident;
    // The common graphics: a button and its field only while its box is on.
    EXPECT_FALSE(childNamed<QPushButton>(*box, "chooseGrafik1Button")->isEnabled());
    // click() toggles the box and sends its signals as a user's click would, so the preference and
    // the button's state are both the window's own reaction.
    childNamed<QCheckBox>(*box, "useGrafik1Check")->click();
    EXPECT_TRUE(prefBool(KEY("UseGrafik1"), false));
    EXPECT_TRUE(childNamed<QPushButton>(*box, "chooseGrafik1Button")->isEnabled());
    EXPECT_FALSE(childNamed<QPushButton>(*box, "chooseGrafik1Button")->autoDefault()) << "Return does not open a panel";

    // Measured before the first resize, so the limits apply to the size the window chooses for
    // itself.
    EXPECT_LE(box->width(), 1366);
    EXPECT_LE(box->height(), 700);
    // Lets pending layout and paint work finish, so the picture shows the window as it settles.
    QApplication::processEvents();
    EXPECT_TRUE(saveShot(box->grab().toImage(), dataFolder(), QStringLiteral("formats.png")));
    box->resize(700, 420);
    QApplication::processEvents();
    // resize() stops at a widget's minimum size, so an exact match proves that the minimum is no
    // larger than 700 by 420.
    EXPECT_EQ(box->size(), QSize(700, 420)) << "the window can be made smaller";
    EXPECT_TRUE(saveShot(box->grab().toImage(), dataFolder(), QStringLiteral("formats-700x420.png")));

    // Asked for another kind while open: the same window shows that kind.
    box->openFormateBox(0);
    // The popup found before the second call is read again, which holds because the window is
    // reused and not rebuilt.
    EXPECT_EQ(popup->currentText(), QStringLiteral("Angebot"));
    EXPECT_EQ(box->formularArt(), 0);
}

TEST_F(FormatListWindow, ANewLayoutIsNamedNeuWithTheFirstLayoutsTextsAndMarksTheDocumentsChanged)
{
    box->openFormateBox(4);
    // Cleared after opening, so that the flag checked further down can come from newEntry() alone.
    changeFlags().setListChanged(QStringLiteral("Faktur"), false);
    box->newEntry();
    QApplication::processEvents();
    // An ASSERT, because format(2) below reads the third element.
    ASSERT_EQ(source.formats.size(), 3) << "the documents' own array grows";
    EXPECT_EQ(box->numberOfRows(), 3);
    EXPECT_EQ(cell(2, "Name"), QStringLiteral("Neu"));
    const Dict made = format(2);
    EXPECT_NE(dicLong(made, KEY("Link")), 0);
    // Samples three kinds, including one that is not on screen: the whole set of texts comes from
    // the first layout, so kind 12 must read "Standard Art 12" and not just the shown kind 4.
    for (int k : {0, 4, 12})
        EXPECT_EQ(dicAttributedString(*formatKindDict(made, k), KEY("Text")).text(), QStringLiteral("Standard Art %1").arg(k));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Faktur"))) << "saved with the documents file";
    EXPECT_TRUE(box->windowTitle().startsWith(QStringLiteral("* ")));

    // A duplicate has texts and graphics of its own: changing them leaves the original as it was.
    box->unmarkAllRows();
    // Row 1 is "Ohne Logo". Taking the second layout shows that a duplicate follows the marked
    // row, whereas a new layout follows the first one.
    box->markRow(1, false);
    box->duplizieren();
    QApplication::processEvents();
    ASSERT_EQ(source.formats.size(), 4);
    Dict copy = format(3);
    EXPECT_NE(dicLong(copy, KEY("Link")), dicLong(format(1), KEY("Link")));
    // The arguments after the layout are the kind, the graphic (1 for page 1, 2 for the pages
    // after it) and the mode. If the duplicate shared its kind dictionaries with the original,
    // this write and the next would show up in format(1).
    setFormatGraphicMode(copy, 4, 1, 1);
    formatKindDict(copy, 4)->set(KEY("Text"), Value(formText(QStringLiteral("anders"))));
    EXPECT_EQ(formatGraphicMode(format(1), 4, 1), 0);
    EXPECT_EQ(dicAttributedString(*formatKindDict(format(1), 4), KEY("Text")).text(), QStringLiteral("Ohne Logo Art 4"));
}

TEST_F(FormatListWindow, RenamingStoresTheLayoutsNameOrTheKindsOwnName)
{
    box->openFormateBox(4);
    // Own kind names off: the layout's name, whatever kind is shown.
    ASSERT_TRUE(setCell(0, "Name", QStringLiteral("Briefbogen")));
    EXPECT_EQ(dicString(format(0), KEY("Name")), QStringLiteral("Briefbogen"));
    chooseKind(0);
    EXPECT_EQ(cell(0, "Name"), QStringLiteral("Briefbogen"));

    // On: each kind its own name; the layout's name stays.
    childNamed<QCheckBox>(*box, "ownKindNameCheck")->click();
    EXPECT_TRUE(prefBool(KEY("OwnKindName"), false));
    // With own names on, the edit goes into the dictionary of the kind shown. Kind 0 and kind 4
    // get different names here, so a write into the wrong place would be seen when switching back.
    ASSERT_TRUE(setCell(0, "Name", QStringLiteral("Angebot mit Logo")));
    chooseKind(4);
    ASSERT_TRUE(setCell(0, "Name", QStringLiteral("Rechnung mit Logo")));
    EXPECT_EQ(cell(0, "Name"), QStringLiteral("Rechnung mit Logo"));
    chooseKind(0);
    EXPECT_EQ(cell(0, "Name"), QStringLiteral("Angebot mit Logo"));
    // Two renames later the layout's own name is still the one typed while the option was off.
    EXPECT_EQ(dicString(format(0), KEY("Name")), QStringLiteral("Briefbogen"));
    EXPECT_EQ(dicString(*formatKindDict(format(0), 4), KEY("Name")), QStringLiteral("Rechnung mit Logo"));
    // Switching the option off brings the layout's name back without another edit, since the two
    // kinds of name are stored apart.
    childNamed<QCheckBox>(*box, "ownKindNameCheck")->click();
    EXPECT_EQ(cell(0, "Name"), QStringLiteral("Briefbogen"));
}

TEST_F(FormatListWindow, AnOwnLetterheadIsAskedForAndStoredRelativeToTheDataFolder)
{
    // The folder's path ends with a separator, so the file name can be appended directly. The same
    // string is expected later as the remembered panel folder.
    const QString inside = dataFolder() + QStringLiteral("Briefpapier.pdf");
    writePdf(inside);
    box->openFormateBox(4);

    // Mode 1 without a graphic asks for one; cancelled, the mode stays 1 without a path.
    prompts.cancelPanel();
    ASSERT_TRUE(setCell(0, "FormatGrafik1Mode", QStringLiteral("1")));
    ASSERT_EQ(prompts.panels.size(), 1u);
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Grafik für Seite 1 wählen"));
    EXPECT_TRUE(prompts.panels.back().types.contains(QStringLiteral("pdf")));
    // Cancelling the panel does not undo the edit: the mode was typed by the user and stays, with
    // an empty path beside it.
    EXPECT_EQ(formatGraphicMode(format(0), 4, 1), 1);
    EXPECT_TRUE(dicString(*formatKindDict(format(0), 4), KEY("FormatGrafik1Path")).isEmpty());

    // Chosen with a double click on the path of pages 2 to n: stored relative, shown by its file name.
    prompts.choosePaths({inside});
    // doubleClick() gets just the row, so the column comes from the view's current index. Without
    // this line the window could not tell the path of page 1 from that of the following pages.
    box->view()->setCurrentIndex(index(1, "FormatGrafik2Path"));
    box->doubleClick(1);
    ASSERT_EQ(prompts.panels.size(), 2u);
    EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Grafik für Seite 2 - n wählen"));
    EXPECT_EQ(dicString(*formatKindDict(format(1), 4), KEY("FormatGrafik2Path")), QStringLiteral("Briefpapier.pdf"));
    // Choosing a file also switches the mode to 1; the test never edits that cell itself.
    EXPECT_EQ(formatGraphicMode(format(1), 4, 2), 1);
    EXPECT_EQ(cell(1, "FormatGrafik2Path"), QStringLiteral("Briefpapier.pdf"));
    EXPECT_EQ(prefString(KEY("LastPDFDirectory")), dataFolder()) << "the next panel starts there";
    // Only that kind has it.
    chooseKind(5);
    // Paths are kept per kind, so the same row has none under kind 5.
    EXPECT_TRUE(cell(1, "FormatGrafik2Path").isEmpty());
    chooseKind(4);

    // A graphic outside the data folder keeps its full path; the page-1 path is
    // shown grey while the kind does not use its own graphic.
    QTemporaryDir elsewhere;
    // Lies in a temporary folder of its own, so no path relative to the data folder is expected
    // and the full path has to come back unchanged.
    const QString outside = elsewhere.filePath(QStringLiteral("Logo.pdf"));
    writePdf(outside);
    prompts.choosePaths({outside});
    box->view()->setCurrentIndex(index(1, "FormatGrafik1Path"));
    box->doubleClick(1);
    EXPECT_EQ(dicString(*formatKindDict(format(1), 4), KEY("FormatGrafik1Path")), outside);
    // An invalid QColor is what an unset role converts to, so this means that the model asks for
    // no special colour. Setting the mode to 0 below turns it grey while the path stays.
    EXPECT_EQ(index(1, "FormatGrafik1Path").data(Qt::ForegroundRole).value<QColor>(), QColor());
    ASSERT_TRUE(setCell(1, "FormatGrafik1Mode", QStringLiteral("0")));
    EXPECT_EQ(index(1, "FormatGrafik1Path").data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::gray));
    // Still three panels: one cancelled and two answered with a file.
    EXPECT_EQ(prompts.panels.size(), 3u) << "mode 0 asks for nothing";

    // The common graphic of page 1.
    childNamed<QCheckBox>(*box, "useGrafik1Check")->click();
    // The answer is queued before the click because the panel is asked for inside it. The box had
    // to be switched on first, since click() does nothing on a disabled button.
    prompts.choosePaths({inside});
    childNamed<QPushButton>(*box, "chooseGrafik1Button")->click();
    // The common graphic is a preference, not part of a layout, but it follows the same rule of
    // relative storage.
    EXPECT_EQ(prefString(KEY("DefGrafik1Path")), QStringLiteral("Briefpapier.pdf"));
    EXPECT_EQ(childNamed<QLineEdit>(*box, "grafikPath1Field")->text(), QStringLiteral("Briefpapier.pdf"));
}

TEST_F(FormatListWindow, ALayoutInUseOrTheLastOneStaysAndAnUnusedOneIsDeleted)
{
    // Clears the marks first, so that deleteEntry() sees exactly one row.
    const auto selectRow = [this](int row) {
        box->unmarkAllRows();
        box->markRow(row, false);
    };
    Dict used;
    // Link 2 is "Ohne Logo", the layout in row 1. The number and name set below have to turn up in
    // the refusal.
    dicSetLong(used, KEY("FormatLink"), 2);
    dicSetLong(used, KEY("Nr"), 17);
    dicSetString(used, KEY("Name"), QStringLiteral("Müller GmbH"));
    documents.docs.push_back(used);
    box->openFormateBox(4);

    selectRow(1);
    prompts.expectMessage();
    box->deleteEntry();
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_TRUE(prompts.shown.back().text.contains(
        QStringLiteral("Format \"Ohne Logo\" kann nicht gelöscht werden, weil es von Fakturierung 17/2026 an \"Müller GmbH\" verwendet wird.")));
    EXPECT_FALSE(dicBool(format(1), KEY("Deleted")));

    // Used only by a deleted document: it goes, softly, after the question.
    dicSetBool(documents.docs.back(), KEY("Deleted"), true);
    selectRow(1);
    prompts.answer(loc(QStringLiteral("Yes")));
    box->deleteEntry();
    EXPECT_TRUE(dicBool(format(1), KEY("Deleted")));
    EXPECT_EQ(source.formats.size(), 2) << "kept in the array for the documents that name it";

    // The last one left stays.
    selectRow(0);
    prompts.expectMessage();
    box->deleteEntry();
    // The array still holds two entries, so the window must leave out deleted ones when it decides
    // which layout is the last.
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Ein Format muß erhalten bleiben")));
    EXPECT_FALSE(dicBool(format(0), KEY("Deleted")));
}

TEST_F(FormatListWindow, EditingOpensTheEditorOnTheTextOfTheKindShownAndTakesItBack)
{
    OpenedEditors editors;
    setTextEditors(&editors);
    // Opened on kind 9 and not on the usual 4, so an editor opened on a fixed kind would be
    // noticed.
    box->openFormateBox(9);
    box->unmarkAllRows();
    box->markRow(1, false);
    box->editEntry();
    EXPECT_EQ(editors.shownTitle, QStringLiteral("Ohne Logo / Gutschrift"));
    EXPECT_EQ(editors.text.text(), QStringLiteral("Ohne Logo Art 9"));
    ASSERT_TRUE(editors.target);
    // The test acts as the editor from here on: it hands the changed text over first and then
    // reports that it was taken.
    EXPECT_TRUE(editors.target->takeText(formText(QStringLiteral("#K Gutschrift neu"))));
    editors.target->textTaken();
    EXPECT_EQ(dicAttributedString(*formatKindDict(format(1), 9), KEY("Text")).text(), QStringLiteral("#K Gutschrift neu"));
    EXPECT_EQ(dicAttributedString(*formatKindDict(format(1), 4), KEY("Text")).text(), QStringLiteral("Ohne Logo Art 4"))
        << "the other kinds keep theirs";
    EXPECT_TRUE(box->windowTitle().startsWith(QStringLiteral("* ")));
    // The editors object is local to this test, so its registration has to end before it does.
    setTextEditors(nullptr);
}
