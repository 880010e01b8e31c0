/*
 * Tests what editing a row of an open document window does, depending on the row: a head row opens
 * the form text of the layout, a member row the list of a set's members, a line row the line
 * editor. The fixture replaces or resets global state (security settings, text editors, article
 * pick lists) and clears up after each test. A test builds a document, opens its window, queues
 * what the coming dialogs shall do, then calls editRow and compares the stored data and the count
 * of layout passes. One test brings persons in by drag and drop instead.
 */
#include "documents/widgets/DocumentWindowFixture.h"

#include "articles/widgets/ArticlePickLists.h"
#include "articles/widgets/ClBundleListbox.h"
#include "contacts/widgets/ClPerson.h"
#include "core/company/MasterPassword.h"
#include "core/modules/ChangeFlags.h"
#include "core/settings/SecData.h"
#include "core/text/Format.h"
#include "core/units/Vat.h"
#include "framework/editor/EditorTarget.h"
#include "framework/list/DragPayload.h"
#include "framework/neighbours/TextEditors.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "forms/text/FormatLookup.h"

#include <QAbstractItemModel>
#include <QDropEvent>
#include <QItemSelectionModel>
#include <QMimeData>

#include <gtest/gtest.h>

namespace {
// Stands in for the text editor: keeps what it was opened with.
struct EditorRecorder : TextEditors {
    void openEditorWithString(const RichText& t, const QString& title, std::shared_ptr<EditorTextTarget> to) override
    {
        ++opened;
        text = t;
        this->title = title;
        // Kept so that a test can play the editor's later calls, takeText and textTaken, after the
        // opening call has returned and even after the window has closed.
        target = std::move(to);
    }
    int opened = 0;
    RichText text;
    QString title;
    std::shared_ptr<EditorTextTarget> target;
};

class DocumentRowEditors : public DocumentWindowFixture {
protected:
    // secData is global, so its old value is kept and an empty Dict put in its place: no password
    // rule applies unless a test sets one. The base fixture comes up first and goes down last.
    void SetUp() override
    {
        DocumentWindowFixture::SetUp();
        savedSecData = secData;
        secData = Dict();
        setTextEditors(&editor);
        resetArticlePickLists();
    }
    void TearDown() override
    {
        // The list works on *pers, so it has to go before the base fixture is taken down.
        personList.reset();
        resetArticlePickLists();
        // editor is a member of the test object, so the global pointer to it must be cleared
        // before that object is destroyed.
        setTextEditors(nullptr);
        secData = savedSecData;
        DocumentWindowFixture::TearDown();
    }
    // Looked up anew on each call, so a test sees the layout as it is stored now, after an edit or
    // after the array was replaced.
    Dict layout() { return formatDic4Link(docs().formularFormatArray(), 0).value(); }
    // ArtArray is indexed by the number of the document kind, so the texts of two kinds in the
    // same layout can be compared.
    RichText formText(int kind)
    {
        Dict l = layout();
        Dict entry = dicArray(l, KEY("ArtArray")).at(kind).toDict();
        return dicAttributedString(entry, KEY("Text"));
    }
    Dict lineOf(int doc, int n) { return lines(doc).at(n).toDict(); }
    // Reads the first member of the document's first line. Quantities are kept in hundredths: 200
    // is two pieces, and a typed "3" becomes 300.
    int64_t memberQuantity(int doc)
    {
        Dict l = lineOf(doc, 0);
        Dict m = dicArray(l, KEY("ArtklBundleArray")).at(0).toDict();
        return dicLong(m, KEY("ArtklAnzahl"));
    }
    int64_t lineMoney(int doc, Key key)
    {
        Dict l = lineOf(doc, 0);
        return dicMoney(l, key);
    }
    bool changedFlag(int doc)
    {
        Dict d = docs().dict(doc);
        return dicBool(d, KEY("Changed"));
    }
    // Finds a column by its ident, so the tests don't depend on the column order; -1 when the list
    // has no such column.
    static int columnOf(const ClBase& list, const char* ident)
    {
        for (size_t i = 0; i < list.columns().size(); ++i)
            if (list.columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }
    // A set article whose line in document `doc` has the screw twice as its member.
    int bundleDocument(int64_t setSlot)
    {
        const int doc = document(0);
        Dict set = article(QStringLiteral("Werkzeugset"), 5000, setSlot);
        dicSetDouble(screw, KEY("Gewicht"), 0.5);
        // One set at 50,00, a price that doesn't match its two screws at 1,19. A recalculation
        // from the members therefore shows at once.
        Dict l = line(set, 100, 5000);
        Dict m;
        dicSetLong(m, KEY("ArtklLink"), linkOf(screw));
        dicSetLong(m, KEY("ArtklAnzahl"), 200);
        l.set(KEY("ArtklBundleArray"), Value(Array{Value(m)}));
        lines(doc).append(Value(l));
        docs().record(doc)->set(FaktBit::no_childs, false);  // members printed
        return doc;
    }
    // In the bundle list: the first member's quantity becomes `quantity`, then OK or Cancel.
    void inBundleList(const QString& quantity, bool ok)
    {
        // This only queues the steps. They run later, when editRow opens the dialog, which is why
        // quantity and ok are captured by value. The edit goes through setData with EditRole, the
        // way a cell editor hands over its text.
        prompts.inDialog(QStringLiteral("ClBundleListbox"), [quantity, ok](QObject* o) {
            auto* b = dynamic_cast<ClBundleListbox*>(o);
            ASSERT_NE(b, nullptr);
            ASSERT_EQ(b->model()->rowCount(), 1);
            const QModelIndex cell = b->model()->index(0, columnOf(*b, "ArtklAnzahl"));
            EXPECT_TRUE(b->model()->setData(cell, quantity, Qt::EditRole));
            if (ok) b->ok();
            else b->cancel();
        });
    }
    // A drop as the desktop delivers it on the document's rows.
    static bool deliverDrop(ClFormular* w, const QMimeData* data, int row)
    {
        FormularRowView* v = w->outlineView();
        // Two pixels below the row's top edge, so that the point lies in this row and not on the
        // border to the one above.
        const QPointF at(300, v->rowTop(row) + 2);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &enter);
        // Qt sends no drop to a widget that refused the drag on entering, so the helper stops here
        // too. Both events merely borrow data; it stays with the caller.
        if (!enter.isAccepted()) return false;
        QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(v->viewport(), &drop);
        return drop.isAccepted();
    }

    EditorRecorder editor;
    Dict savedSecData;
    std::unique_ptr<ClPerson> personList;
};
} // namespace

TEST_F(DocumentRowEditors, AHeadRowOpensTheFormTextOfTheDocumentsKindAndTheTakenTextLaysItOut)
{
    const int doc = document(2);
    ClFormular* w = open(doc);
    // The size is checked first so that row 10 exists; it must belong to the head (FaktRow::frame)
    // for editRow to open the form text.
    ASSERT_GT(w->printData().rows.size(), 10u);
    ASSERT_EQ(w->printData().rows[10].kind, FaktRow::frame);
    const int passes = w->layoutPasses();
    w->editRow(10, 400);
    ASSERT_EQ(editor.opened, 1);
    EXPECT_EQ(editor.title, fmt(QStringLiteral("%@ / %@"), dicString(layout(), KEY("Name")),
                                docs().kindName(FaktKind::rechnung)));
    EXPECT_EQ(editor.text.text(), formText(FaktKind::rechnung).text());
    EXPECT_FALSE(editor.text.isEmpty());
    EXPECT_EQ(w->layoutPasses(), passes) << "opening the editor changes nothing yet";

    // The editor takes a new text: into this kind of the layout, marked for saving and sending.
    changeFlags().setListChanged(QStringLiteral("Faktur"), false);
    // A deep copy, so that appending leaves the recorded editor.text as it was opened.
    RichText changed = editor.text.deepCopy();
    changed.append(QStringLiteral("\n#K\nNeue Kopfzeile\n"), Dict());
    // The editor's two calls in their order: takeText stores the text and says whether it could,
    // textTaken follows once that is done. Together they may cost one layout pass.
    ASSERT_TRUE(editor.target->takeText(changed));
    editor.target->textTaken();
    EXPECT_EQ(formText(FaktKind::rechnung).text(), changed.text());
    // The offer's text in the same layout must stay apart: the write goes to the ArtArray entry of
    // the invoice, the kind of the open document.
    EXPECT_NE(formText(FaktKind::angebot).text(), changed.text());
    Dict changedLayout = layout();
    EXPECT_TRUE(dicBool(changedLayout, KEY("Changed")));
    EXPECT_TRUE(changeFlags().listChanged(QStringLiteral("Faktur")));
    EXPECT_EQ(w->layoutPasses(), passes + 1);

    // The window closed meanwhile, the company's layouts replaced: nothing is written, nothing breaks.
    w->close();
    // Lets the closed window be deleted, so that the textTaken below meets a target whose window
    // is gone.
    QApplication::processEvents();
    editor.target->textTaken();
    Array formats = docs().formularFormatArray();
    Dict other = defaultFormLayout();
    // The old Link is read before clear() empties the array. Raising it by 1000 makes the new
    // layout a different one, so the target, opened for the old Link, finds no place to write and
    // takeText returns false.
    dicSetLong(other, KEY("Link"), dicLong(layout(), KEY("Link")) + 1000);
    formats.clear();
    formats.append(Value(other));
    EXPECT_FALSE(editor.target->takeText(changed));
    EXPECT_NE(formText(FaktKind::rechnung).text(), changed.text());
}

TEST_F(DocumentRowEditors, FormTextsNeedThePasswordWhereTheSecuritySettingsSaySo)
{
    ClFormular* w = open(document(1));
    // Sets up the rule: a stored password, the switch for form texts, and pwUnlocked at 0 so that
    // no earlier unlocking lets the edit through.
    dicSetString(secData, KEY("MasterPW"), storedMasterPassword(QStringLiteral("geheim")));
    dicSetBool(secData, KEY("FormEditOnlyWithPW"), true);
    tavo.pwUnlocked = 0;
    // nullopt plays a password prompt left without an entry. The refusal then has to show its
    // message and leave the editor closed.
    prompts.enterPassword(std::nullopt);
    prompts.expectMessage();
    w->editRow(10, 400);
    EXPECT_EQ(editor.opened, 0);
    ASSERT_FALSE(prompts.shown.empty());
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Formular-Formate können nur mit Passwort editiert werden"));

    prompts.enterPassword(QStringLiteral("geheim"));
    w->editRow(10, 400);
    EXPECT_EQ(editor.opened, 1);
    EXPECT_TRUE(prompts.done());
    // pwUnlocked is global too, and the TearDown above restores secData but not this value, so the
    // test locks again itself.
    tavo.pwUnlocked = 0;
}

TEST_F(DocumentRowEditors, AMemberRowEditsTheLinesMembersAndOkTakesTheirSums)
{
    // With this setting on, OK in the bundle list puts the members' sums into the line itself.
    prefSetBool(KEY("BundleCalcPrice"), true);
    // The sums below rest on 19,00 % for rate 2, written as 1900.
    ASSERT_EQ(tavo.mwst[2], 1900);
    const int doc = bundleDocument(2);
    ClFormular* w = open(doc);
    const int row = rowOfKind(w, FaktRow::member);
    ASSERT_GE(row, 0) << "the member is shown";
    Dict d = docs().dict(doc);
    // Building the document may have marked it. The flag is cleared so that afterwards it tells
    // what the dialog did.
    dicSetBool(d, KEY("Changed"), false);

    // Cancel: the line as it was, the document not marked.
    inBundleList(QStringLiteral("5"), false);
    w->editRow(row, 300);
    // The 5 had already reached the list's model, so Cancel must leave the line's own members
    // alone: still 200, not 500.
    EXPECT_EQ(memberQuantity(doc), 200);
    EXPECT_EQ(lineMoney(doc, KEY("FormArtklBrutto")), 5000);
    EXPECT_FALSE(changedFlag(doc));

    // OK: three screws of 1,19 gross, 0,5 kg each.
    const int passes = w->layoutPasses();
    inBundleList(QStringLiteral("3"), true);
    w->editRow(row, 300);
    Dict bundleLine = lineOf(doc, 0);
    const Array members = dicArray(bundleLine, KEY("ArtklBundleArray"));
    ASSERT_EQ(members.size(), 1);
    EXPECT_EQ(memberQuantity(doc), 300);
    // 3 × 119 = 357 takes the place of the 5000 given by hand, and 3 × 0,5 = 1,5 becomes the
    // weight of the line.
    EXPECT_EQ(lineMoney(doc, KEY("FormArtklBrutto")), 357);
    EXPECT_EQ(lineMoney(doc, KEY("FormArtklEkNetto")), 0);
    EXPECT_DOUBLE_EQ(dicDouble(bundleLine, KEY("Gewicht")), 1.5);
    EXPECT_TRUE(changedFlag(doc));
    EXPECT_GT(w->layoutPasses(), passes);
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentRowEditors, ANetDocumentMakesTheMembersSumGrossWithTheRateOfTheLinesArticle)
{
    prefSetBool(KEY("BundleCalcPrice"), true);
    // The two rates must differ, or the set's rate couldn't be told from the screw's: with the
    // screw's 19 % the 300 net would become 357.
    ASSERT_NE(tavo.mwst[1], tavo.mwst[2]);
    const int doc = bundleDocument(1);
    // In a net document the members add up to 3 × 100 = 300 net. FormArtklBrutto holds a gross
    // amount, so the sum has to be converted before it is stored.
    docs().record(doc)->set(FaktBit::netto, true);
    ClFormular* w = open(doc);
    const int row = rowOfKind(w, FaktRow::member);
    ASSERT_GE(row, 0);
    inBundleList(QStringLiteral("3"), true);
    w->editRow(row, 300);
    // Three screws of 1,00 net, with the set's own rate.
    EXPECT_EQ(lineMoney(doc, KEY("FormArtklBrutto")), grossFromNet(300, int(tavo.mwst[1])));

    // Without the setting only the members change.
    prefSetBool(KEY("BundleCalcPrice"), false);
    inBundleList(QStringLiteral("4"), true);
    w->editRow(row, 300);
    // The quantity goes to 4,00 while the price stays at the gross of 300. A recalculation would
    // have made it the gross of 400.
    EXPECT_EQ(memberQuantity(doc), 400);
    EXPECT_EQ(lineMoney(doc, KEY("FormArtklBrutto")), grossFromNet(300, int(tavo.mwst[1])));
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentRowEditors, PersonsDraggedFromThePersonListBecomeTheCustomer)
{
    const Dict schulze = addPerson(QStringLiteral("Schulze KG"));
    const Dict weber = addPerson(QStringLiteral("Weber OHG"));
    personList = std::make_unique<ClPerson>(*pers);
    personList->awakeFromNib();
    personList->resize(1000, 500);
    personList->calcDisp(1);
    personList->show();
    QApplication::processEvents();
    ClTableView* table = personList->tableView();
    ASSERT_NE(table, nullptr);
    EXPECT_TRUE(table->dragEnabled());
    EXPECT_EQ(table->dragDropMode(), QAbstractItemView::DragOnly) << "the list keeps its order";
    EXPECT_EQ(personList->model()->supportedDragActions(), Qt::CopyAction);

    // The marked persons, Weber above Schulze in the list: the drag names them by Link, in row order.
    QAbstractItemModel* model = personList->model();
    int schulzeRow = -1, weberRow = -1;
    for (int r = 0; r < model->rowCount(); ++r) {
        if (personList->linkOfRow(r) == linkOf(schulze)) schulzeRow = r;
        if (personList->linkOfRow(r) == linkOf(weber)) weberRow = r;
    }
    ASSERT_GE(schulzeRow, 0);
    ASSERT_GE(weberRow, 0);
    QModelIndexList dragged;
    // Selected as Schulze, then Weber, whatever their rows, and with two cells per row. The drag
    // must still follow the row order and name each person once.
    for (int r : {schulzeRow, weberRow}) {
        table->selectionModel()->select(model->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dragged << model->index(r, 0) << model->index(r, 1);
    }
    // mimeData() hands a new object to the caller. It is kept here because the three drops below
    // use the same one.
    std::unique_ptr<QMimeData> data(model->mimeData(dragged));
    ASSERT_NE(data, nullptr);
    const QString type = recordDragType(QStringLiteral("Personen"));
    ASSERT_TRUE(data->hasFormat(type));
    // Who comes first depends on how the list sorts, so the expected order is built from the rows
    // found above.
    const std::vector<Link> first = std::min(schulzeRow, weberRow) == schulzeRow ? std::vector<Link>{linkOf(schulze), linkOf(weber)}
                                                                               : std::vector<Link>{linkOf(weber), linkOf(schulze)};
    EXPECT_EQ(decodeRecordDrag(data->data(type)), first);

    // A draft takes the first of them at once.
    const int doc = document(1);
    ClFormular* w = open(doc);
    const int persons = model->rowCount();
    // Two persons are dropped but a document has one customer, so the first in row order is taken.
    ASSERT_TRUE(deliverDrop(w, data.get(), 2));
    EXPECT_EQ(docs().record(doc)->fPersLink, first.front());
    EXPECT_TRUE(changedFlag(doc));
    EXPECT_EQ(model->rowCount(), persons) << "the persons stay in their list";

    // A numbered document asks; No keeps its customer.
    const int numbered = document(1);
    // A number other than 0 makes the document more than a draft, and the drop has to ask.
    docs().record(numbered)->fFakt_nr = 12;
    ClFormular* second = open(numbered);
    prompts.answer(QStringLiteral("Nein"));
    // After a No the drop must count as not accepted, and the Link must still be that of the
    // fixture's customer.
    EXPECT_FALSE(deliverDrop(second, data.get(), 2));
    EXPECT_EQ(docs().record(numbered)->fPersLink, linkOf(customer));
    prompts.answer(QStringLiteral("Ja"));
    EXPECT_TRUE(deliverDrop(second, data.get(), 2));
    EXPECT_EQ(docs().record(numbered)->fPersLink, first.front());
    ASSERT_GE(prompts.shown.size(), 2u);
    EXPECT_EQ(prompts.shown.back().text, QStringLiteral("Formular ist kein Entwurf mehr\n\nEmpfänger trotzdem ändern?"));
    EXPECT_TRUE(prompts.done());
}

TEST_F(DocumentRowEditors, ALineEditorThatAsksForARedisplayStillCostsOnePass)
{
    const int doc = document(3);
    ClFormular* w = open(doc);
    // The redisplay runs while editRow is still at work. The window has to fold it into the one
    // pass of the edit, although the editor returns false.
    ClFormular::editors().lineEditor = [](int fPos, int64_t, int, bool) {
        documentWindows().redisplay(fPos);  // as the editor does when it stores
        return false;
    };
    const int passes = w->layoutPasses();
    w->editRow(firstRowOf(w, 1), 300);
    EXPECT_EQ(w->layoutPasses(), passes + 1);
}
