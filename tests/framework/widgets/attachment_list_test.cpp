/*
 * Exercises the attachment list of a person record with real files in the fixture's data folder. A
 * typical test calls openList(), which registers a lambda playing the user, opens the list and
 * reports whether it was cancelled. New files are copied while the list is open, but a deleted
 * file and the owner's changed mark wait for OK, so the tests compare the record, the folder and
 * listChanged() afterwards. attach() prepares earlier entries and clears that mark. The closing
 * tests use the drop view alone and inside a record dialog, where dropped files enter the record
 * at once.
 */
#include "framework/StoreFixture.h"
#include "support/Children.h"
#include "core/access/RecordAccess.h"
#include "framework/attachments/Attachments.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClAnhangBox.h"
#include "framework/widgets/ClDialog.h"
#include "framework/widgets/ClDragDropView.h"
#include "framework/widgets/DialogAttachments.h"
#include "framework/widgets/RecordTableModel.h"
#include "support/DropFiles.h"
#include "support/Shots.h"
#include "support/FileBytes.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFormLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace {
// Person 0x1A owns the attachments in these tests; 0x2B stands beside it in the same store, so the
// owner has to be found by link and not by position.
class AttachmentListTest : public StoreFixture {
protected:
    void SetUp() override
    {
        StoreFixture::SetUp();
        QDir home(dataFolder());
        // mkpath creates missing parents too, so "Spezial/Kunden" yields both the folder of
        // special files and a customer folder inside it.
        for (const char* d : {"Anhänge", "Spezial/Kunden", "Quelle"}) ASSERT_TRUE(home.mkpath(d));
        // Both paths end in a slash because names are appended to them directly, as in
        // tavo.anhangPath + "P1A_1_Angebot.pdf".
        tavo.anhangPath = dataFolder() + "Anhänge/";
        tavo.jobsPath = dataFolder() + "Spezial/";
        // With the question switched off, deleteEntry() runs straight through and the scripts need
        // no answer for it.
        prefSetBool(KEY("AskDelete"), false);
        persons.setData(Array{Value(linkedRecord(0x1A, "Anna Adler")), Value(linkedRecord(0x2B, "Bernd Becker"))});
        // Cleared so that a later listChanged() of true comes from the test's own actions and not
        // from filling the store.
        persons.setListChanged(false);
        // The fake desktop is a member and dies with the test, so TearDown has to put this pointer
        // back before that happens.
        previousWorkspace = &workspace();
        setWorkspace(&desktop);
        box.awakeFromNib();
    }
    void TearDown() override
    {
        resetSharedAnhangBox();
        setWorkspace(previousWorkspace);
        StoreFixture::TearDown();
    }
    // Writes a file outside the attachment folder, so that a later hit in tavo.anhangPath proves a
    // copy was made. EXPECT_TRUE is used because a gtest ASSERT_ cannot stand in a function that
    // returns a value.
    QString source(const QString& name, const QByteArray& bytes = "Inhalt") const
    {
        const QString path = dataFolder() + "Quelle/" + name;
        EXPECT_TRUE(writeBytes(path, bytes));
        return path;
    }
    // The Dict shares its content with the stored record: attach() changes the array found through
    // it and writes nothing back, yet names() then sees the new entry.
    Dict adler() const { return persons.dict(persons.indexOfLink(0x1A)); }
    Array adlerAttachments() const
    {
        // A person without attachments, or with a value of another type under the key, gives an
        // empty array, so callers can loop or count without a check.
        const Value* v = adler().find(KEY("AnhangArray"));
        return v && v->isArray() ? v->toArray() : Array();
    }
    // Person 0x1A gets an attachment, as an earlier opening of the list left it.
    void attach(const QString& name)
    {
        Dict a = adler();
        DictStore entries(QStringLiteral("AnhangBox"), dicArray(a, KEY("AnhangArray")));
        IoResult r;
        // A result of 0 means no entry was added. ASSERT_NE leaves only attach() and not the
        // calling test, which carries on after the recorded failure.
        ASSERT_NE(AttachmentFiles(entries, AttachmentFolders::ofCompany(), QStringLiteral("P"), 0x1A)
                      .addFile(source(name), r),
                  0);
        persons.setListChanged(false);
    }
    bool openList(std::function<void(ClAnhangBox&)> act)
    {
        // The act must be registered before the list opens, because openAnhangBox() comes back
        // only once the list is closed. Each act therefore has to end with OK or cancel. The
        // result is true for a cancelled list and false after OK.
        prompts.inDialogOf<ClAnhangBox>(std::move(act));
        return box.openAnhangBox(AttachmentOwner{&persons, 0x1A, AttachmentKind::Person},
                                 QStringLiteral("Personen-Anhänge verwalten"));
    }
    QStringList names() const
    {
        QStringList out;
        for (const Value& v : adlerAttachments()) out << dicString(v.toDict(), KEY("Name"));
        return out;
    }
    // Finds a column by its ident so that the tests do not depend on the column order; an unknown
    // ident gives -1.
    int column(const char* ident) const
    {
        for (size_t i = 0; i < box.columns().size(); ++i)
            if (box.columns()[i].ident == QLatin1String(ident)) return int(i);
        return -1;
    }

    DictStore persons{QStringLiteral("Person")};
    ClAnhangBox box;
    FakeWorkspace desktop;
    Workspace* previousWorkspace = nullptr;
};
} // namespace

TEST_F(AttachmentListTest, ChosenAndDroppedFilesAreCopiedAtOnceAndOkMarksTheOwner)
{
    const QString offer = source("Angebot.pdf", "PDF");
    const QString photo = source("Foto.jpg", "JPG");
    const bool cancelled = openList([&](ClAnhangBox& list) {
        EXPECT_TRUE(list.isVisible());
        EXPECT_EQ(list.windowTitle(), QStringLiteral("Personen-Anhänge verwalten"));
        prompts.choosePaths({offer});
        list.newEntry();
        EXPECT_EQ(prompts.panels.back().title, QStringLiteral("Datei auswählen"));
        // The stored name is built from the kind's letter, the owner's link in hex and the entry's
        // number: "P", 0x1A and 1 give "P1A_1_" before the original name. The photo that follows
        // becomes "P1A_2_".
        EXPECT_TRUE(QFile::exists(tavo.anhangPath + "P1A_1_Angebot.pdf")) << "copied before the list closes";
        EXPECT_TRUE(dropFiles(list.view()->viewport(), {photo}));
        EXPECT_FALSE(dropFiles(list.view()->viewport(), {photo}, ClDragDropView::ownDragType()))
            << "an attachment dragged out of the program stays with its own record";
        // The chosen file and the first drop make two rows; the refused second drop of the same
        // photo must not add a third.
        EXPECT_EQ(list.numberOfRows(), 2);
        EXPECT_TRUE(saveShot(list.grab().toImage(), dataFolder(), QStringLiteral("attachment-list.png")));
        childNamed<QPushButton>(list, "okButton")->click();
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(names(), (QStringList{"Angebot.pdf", "Foto.jpg"}));
    EXPECT_TRUE(QFile::exists(tavo.anhangPath + "P1A_2_Foto.jpg"));
    EXPECT_TRUE(persons.listChanged()) << "the person is saved and sent with its attachments";
}

TEST_F(AttachmentListTest, CancelBringsDeletedEntriesBackWithTheirFiles)
{
    attach("Vertrag.pdf");
    const QString vertrag = tavo.anhangPath + "P1A_1_Vertrag.pdf";
    const QString added = source("Neu.txt");
    // Deletes the old entry, adds a new one and then cancels. The record must be back at its old
    // single entry and unmarked, although the folder has gained a file.
    EXPECT_TRUE(openList([&](ClAnhangBox& list) {
        list.markRow(0, false);
        list.deleteEntry();
        EXPECT_EQ(list.numberOfRows(), 0);
        EXPECT_TRUE(QFile::exists(vertrag)) << "a deleted entry's file goes only with OK";
        list.insertFiles({added});
        childNamed<QPushButton>(list, "cancelButton")->click();
    }));
    EXPECT_EQ(names(), QStringList{"Vertrag.pdf"});
    EXPECT_TRUE(QFile::exists(vertrag));
    // The new file gets number 2 although its list was empty when it was inserted: the deleted
    // entry's number 1 is not handed out again while its file can still come back.
    EXPECT_TRUE(QFile::exists(tavo.anhangPath + "P1A_2_Neu.txt")) << "a file copied in meanwhile stays in the folder";
    EXPECT_FALSE(persons.listChanged());

    // The same deletion confirmed with OK is final: the entry and its file go, and the owner is
    // marked as changed.
    EXPECT_FALSE(openList([&](ClAnhangBox& list) {
        list.markRow(0, false);
        list.deleteEntry();
        list.ok();
    }));
    EXPECT_TRUE(names().isEmpty());
    EXPECT_FALSE(QFile::exists(vertrag));
    EXPECT_TRUE(persons.listChanged());
}

TEST_F(AttachmentListTest, ADoubleClickHandsTheAttachmentToTheDesktopOrSaysWhatIsMissing)
{
    attach("Plan.pdf");
    attach("Weg.pdf");
    // Takes the file away behind the entry's back, so row 1 still stands in the list but points to
    // nothing.
    ASSERT_TRUE(QFile::remove(tavo.anhangPath + "P1A_2_Weg.pdf"));
    Array a = adlerAttachments();
    // Appending to this array is enough to put the folder into the person's record, since the
    // array shares its content with the stored one. It becomes row 2 when the list opens.
    a.append(Value(Dict{{KEY("Link"), Value::int64(3)}, {KEY("Name"), Value("Kundenordner")},
                        {KEY("File"), Value("Kunden")}, {KEY("IsFolder"), Value(true)}}));
    prompts.expectMessage();
    openList([&](ClAnhangBox& list) {
        // Row 0 opens its file, row 1 brings the one expected message and row 2 opens a folder,
        // which is looked up under jobsPath instead of anhangPath. Row -1, as for a click beside
        // the rows, must do nothing.
        for (int row = 0; row < 3; ++row) list.doubleClick(row);
        list.doubleClick(-1);
        list.cancel();
    });
    EXPECT_EQ(desktop.opened, (QList<QUrl>{QUrl::fromLocalFile(tavo.anhangPath + "P1A_1_Plan.pdf"),
                                           QUrl::fromLocalFile(tavo.jobsPath + "Kunden")}));
    EXPECT_EQ(prompts.shown.back().text,
              QStringLiteral("Die Datei\n\n%1P1A_2_Weg.pdf\n\nist nicht mehr vorhanden").arg(tavo.anhangPath));
}

TEST_F(AttachmentListTest, OnlyTheNameIsTypedAndARenameIsStoredWithOk)
{
    attach("Scan0001.pdf");
    openList([&](ClAnhangBox& list) {
        RecordTableModel* m = list.model();
        // The model itself refuses these edits, so a typed path such as "../../x" cannot redirect
        // an entry to another file.
        EXPECT_FALSE(m->setData(m->index(0, column("File")), QStringLiteral("../../x"), Qt::EditRole));
        EXPECT_FALSE(m->setData(m->index(0, column("Date")), QStringLiteral("heute"), Qt::EditRole));
        EXPECT_TRUE(m->setData(m->index(0, column("Name")), QStringLiteral("Mietvertrag"), Qt::EditRole));
        list.ok();
    });
    EXPECT_EQ(names(), QStringList{"Mietvertrag"});
    // "Name" is what the user sees and may change; "File" keeps the original file name, from which
    // the name on disk is formed. A rename therefore never has to move the file.
    EXPECT_EQ(dicString(adlerAttachments().at(0).toDict(), KEY("File")), QStringLiteral("Scan0001.pdf"));
    EXPECT_TRUE(QFile::exists(tavo.anhangPath + "P1A_1_Scan0001.pdf")) << "the file keeps its name";
    EXPECT_TRUE(persons.listChanged());
}

TEST_F(AttachmentListTest, FolderEntriesComeFromTheFolderOfSpecialFilesOnly)
{
    prompts.expectMessage();
    openList([&](ClAnhangBox& list) {
        prompts.choosePaths({dataFolder() + "Quelle/"});
        list.newFolderEntry();
        // "Quelle" lies beside "Spezial" and not below it, so the choice is refused with a message
        // and no row appears.
        EXPECT_EQ(list.numberOfRows(), 0);
        EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("muß innerhalb des Ordners")));
        prompts.choosePaths({tavo.jobsPath + "Kunden/"});
        list.newFolderEntry();
        EXPECT_EQ(list.numberOfRows(), 1);
        list.ok();
    });
    ASSERT_EQ(adlerAttachments().size(), 1);
    const Dict e = adlerAttachments().at(0).toDict();
    // The folder is stored relative to jobsPath and without the trailing slash:
    // "…/Spezial/Kunden/" becomes "Kunden".
    EXPECT_EQ(dicString(e, KEY("File")), QStringLiteral("Kunden"));
    EXPECT_TRUE(dicBool(e, KEY("IsFolder")));

    // Without a folder of special files no folder can be named.
    tavo.jobsPath.clear();
    // No path is scripted this time, since the message has to come before any folder is chosen.
    prompts.expectMessage();
    openList([&](ClAnhangBox& list) {
        list.newFolderEntry();
        list.cancel();
    });
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("Spezial-Ordner")));
}

TEST_F(AttachmentListTest, RowsDraggedOutCarryCopiesUnderTheirOwnNames)
{
    attach("Rechnung.pdf");
    attach("Rechnung.pdf");
    openList([&](ClAnhangBox& list) {
        // The second argument tells whether the mark is added to the present selection: false
        // starts anew with row 0, true keeps it and adds row 1.
        list.markRow(0, false);
        list.markRow(1, true);
        // The caller owns the returned mime data, hence the unique_ptr.
        std::unique_ptr<QMimeData> data(list.dragOutData());
        ASSERT_TRUE(data);
        ASSERT_EQ(data->urls().size(), 2);
        // On disk the two files differ by their numbers, but the drag offers them under the
        // entries' names. As both are called "Rechnung.pdf", the second copy needs a name of its
        // own to exist beside the first.
        EXPECT_EQ(data->urls()[0].fileName(), QStringLiteral("Rechnung.pdf"));
        EXPECT_EQ(data->urls()[1].fileName(), QStringLiteral("Rechnung - Kopie.pdf"));
        for (const QUrl& u : data->urls()) EXPECT_TRUE(QFile::exists(u.toLocalFile()));
        // The data does carry file URLs, but droppedFiles() gives none for a drag that began in
        // this program, so a row let go over a list is not attached again.
        EXPECT_TRUE(ClDragDropView::droppedFiles(data.get()).isEmpty()) << "not taken inside the program";
        list.cancel();
    });
}

TEST_F(AttachmentListTest, TheDropAreaLightsUpAndHandsOverTheFiles)
{
    auto* button = new QPushButton(QStringLiteral("0 Anhänge"));
    ClDragDropView view(button);
    view.resize(160, 40);
    view.show();
    QStringList got;
    QObject::connect(&view, &ClDragDropView::filesDropped, [&got](const QStringList& p) { got = p; });

    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(source("a.txt"))});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    // sendEvent() delivers at once, so acceptance and highlight can be checked on the next line
    // without running the event loop.
    QApplication::sendEvent(&view, &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(view.highlighted());
    EXPECT_TRUE(saveShot(view.grab().toImage(), dataFolder(), QStringLiteral("drop-area.png")));
    // Leaving without a drop must switch the highlight off as well; the drop further down is the
    // other way it ends.
    QDragLeaveEvent leave;
    QApplication::sendEvent(&view, &leave);
    EXPECT_FALSE(view.highlighted());

    // The test writes only a.txt, yet both paths are expected: the view passes on what was
    // dropped, in the given order, and leaves looking at the files to the receiver.
    EXPECT_TRUE(dropFiles(&view, {dataFolder() + "Quelle/a.txt", dataFolder() + "Quelle/b.txt"}));
    EXPECT_EQ(got, (QStringList{dataFolder() + "Quelle/a.txt", dataFolder() + "Quelle/b.txt"}));
    EXPECT_FALSE(view.highlighted());
    // Text without URLs is refused on entering already, so the user sees that nothing can be
    // dropped.
    QMimeData text;
    text.setText(QStringLiteral("kein Dateiname"));
    QDragEnterEvent textEnter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &textEnter);
    EXPECT_FALSE(textEnter.isAccepted());
}

namespace {
// A record dialog with the attachments of its person.
class AttachmentDialog : public ClDialog {
public:
    explicit AttachmentDialog(DictStore& store) : store_(store)
    {
        nameField = new QLineEdit;
        anhangButton = new QPushButton;
        // The lambda fetches the session's record at each call instead of keeping a reference from
        // the constructor, when openOn() has not begun a record yet.
        attachments = new DialogAttachments(anhangButton, AttachmentKind::Person, QStringLiteral("Anhänge"),
                                            [this]() -> RecordEdit& { return session().record(); }, this);
        auto* form = new QFormLayout;
        form->addRow(QStringLiteral("Name:"), nameField);
        form->addRow(QString(), attachments->dropView());
        body()->addLayout(form);
    }
    // begin() has to come first: both the name field and the attachment count read the record it
    // loads.
    void openOn(Link link)
    {
        session().record().begin(store_, link);
        nameField->setText(dicString(aktDic(), KEY("Name")));
        attachments->showCount();
        openDialog(0, false);
    }
    // The typed name goes into the record before store(), and the outcome is kept for the test
    // before the base class finishes the dialog.
    void ok() override
    {
        dicSetString(aktDic(), KEY("Name"), nameField->text());
        stored = session().record().store();
        ClDialog::ok();
    }
    RecordEdit::Stored stored = RecordEdit::Stored::Unchanged;
    QLineEdit* nameField = nullptr;
    QPushButton* anhangButton = nullptr;
    DialogAttachments* attachments = nullptr;

private:
    // Held by reference, so the store must outlive the dialog.
    DictStore& store_;
};
} // namespace

TEST_F(AttachmentListTest, AttachmentsOfAnOpenDialogAreNeitherAnEditNorAChangeUnderneath)
{
    for (const char* f : {"1.pdf", "2.pdf", "3.pdf"}) attach(QString::fromLatin1(f));
    AttachmentDialog d(persons);
    d.openOn(0x1A);
    EXPECT_EQ(d.anhangButton->text(), QStringLiteral("3 Anhänge"));
    EXPECT_TRUE(d.anhangButton->isEnabled());
    ASSERT_TRUE(dropFiles(d.attachments->dropView(), {source("4.pdf"), source("5.pdf")}));
    EXPECT_EQ(d.anhangButton->text(), QStringLiteral("5 Anhänge"));
    // Three entries from attach() and two dropped files make five, although the dialog has not
    // been confirmed.
    EXPECT_EQ(adlerAttachments().size(), 5) << "written into the record at once";
    EXPECT_TRUE(persons.listChanged());

    // The button opens the list; what it does there is in the record when the dialog stores.
    prompts.inDialogOf<ClAnhangBox>([](ClAnhangBox& list) {
        list.markRow(0, false);
        list.deleteEntry();
        list.ok();
    });
    // The click runs the script above, which deletes one entry and confirms, so five become four
    // before click() returns.
    d.anhangButton->click();
    EXPECT_EQ(d.anhangButton->text(), QStringLiteral("4 Anhänge"));
    d.nameField->setText(QStringLiteral("Anna Adler-Berg"));
    // The store has changed since begin() through the drops and the deletion, which could look
    // like someone else's edit. Stored::Written shows that attachments are left out of that
    // comparison and the new name still goes in.
    d.ok();  // no question: the attachments are no change underneath
    EXPECT_EQ(d.stored, RecordEdit::Stored::Written);
    EXPECT_EQ(dicString(adler(), KEY("Name")), QStringLiteral("Anna Adler-Berg"));
    EXPECT_EQ(adlerAttachments().size(), 4);

    // Cancelling the dialog leaves the attachments made while it was open.
    d.openOn(0x1A);
    ASSERT_TRUE(dropFiles(d.attachments->dropView(), {source("6.pdf")}));
    d.cancel();
    EXPECT_EQ(adlerAttachments().size(), 5);
    // Entry 1 was deleted and 2 to 5 remain, so the next number is 6, and the source file is
    // itself called "6.pdf".
    EXPECT_TRUE(QFile::exists(tavo.anhangPath + "P1A_6_6.pdf"));
}
