/*
 * Edits the attachment entries of one record and keeps their files in step. openAnhangBox() notes
 * the owner and the folders, from which files() builds the helper used for adding, opening,
 * deleting and dragging out. New files are copied at once and their entries pass through added(),
 * which shows the last of them; a deletion only puts the entry into removed_, and ok() or cancel()
 * decides about its file. The event filter on the view's viewport takes drops in and starts drags
 * out.
 */
#include "framework/widgets/ClAnhangBox.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/ShowResult.h"
#include "core/ui/AskDelete.h"
#include "core/ui/FilePanels.h"
#include "framework/store/DictStore.h"
#include "framework/widgets/ClDragDropView.h"
#include "framework/widgets/ClTableView.h"
#include "framework/widgets/RecordTableModel.h"
#include "platform/Workspace.h"

#include <QAbstractItemView>
#include <QHBoxLayout>
#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>
#include <QVBoxLayout>

// Columns and filter are set here; whatever needs the view or the window's layout waits for
// didAwake().
ClAnhangBox::ClAnhangBox(QWidget* parent) : ClListbox(QStringLiteral("AnhangBox"), parent)
{
    setWindowTitle(QStringLiteral("Anhänge"));
    addColumn(QStringLiteral("Name"), QStringLiteral("Name"), true, 260);
    addColumn(QStringLiteral("File"), QStringLiteral("Datei"), true, 220);
    addColumn(QStringLiteral("Date"), QStringLiteral("Datum"), true, 90);
    addFilterItem(QStringLiteral("Alle"), 0);
    // The rows keep their order; what is dragged out of them are files.
    setNoMove(true);
    resize(640, 360);
}

// Defined here because the header only declares QTemporaryDir, and the unique_ptr needs the full
// type to delete it.
ClAnhangBox::~ClAnhangBox() = default;

// ---- Set-up

void ClAnhangBox::didAwake()
{
    ClListbox::didAwake();
    if (QAbstractItemView* v = view()) {
        v->viewport()->setAcceptDrops(true);
        // Mouse and drop events arrive at the viewport and not at the view itself, so the filter
        // sits there.
        v->viewport()->installEventFilter(this);
        // A double click opens the attachment; the name is typed after a click on the selected row or F2.
        v->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    }
    // The list is ended by its buttons: Cancel gives the entries back as they were, files and all.
    if (auto* layout = qobject_cast<QVBoxLayout*>(centralWidget() ? centralWidget()->layout() : nullptr)) {
        auto* row = new QHBoxLayout;
        row->addStretch(1);
        auto* cancelButton = new QPushButton(QStringLiteral("Abbrechen"));
        cancelButton->setObjectName(QStringLiteral("cancelButton"));
        auto* okButton = new QPushButton(QStringLiteral("OK"));
        okButton->setObjectName(QStringLiteral("okButton"));
        for (QPushButton* b : {cancelButton, okButton}) {
            b->setAutoDefault(false);
            row->addWidget(b);
        }
        connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(); });
        connect(okButton, &QPushButton::clicked, this, [this] { ok(); });
        layout->addLayout(row);
    }
    addContextAction(QStringLiteral("Öffnen"), [this] {
        const std::vector<int> rows = selectedRows();
        if (!rows.empty()) doubleClick(rows.front());
    });
    addContextAction(QStringLiteral("Umbenennen"), [this] { renameEntry(); });
    addContextAction(QStringLiteral("Löschen …"), [this] { deleteEntry(); });
}

void ClAnhangBox::iniToolbar()
{
    makeImageItems({{"NewFolder", "Ordner", "Pfad eines Ordners speichern", "folder-new", QStyle::SP_FileDialogNewFolder,
                     [this] { newFolderEntry(); }}});
    ClListbox::iniToolbar();
}

QStringList ClAnhangBox::toolbarDefaultItemIdentifiers()
{
    return {QStringLiteral("New"),         QStringLiteral("NewFolder"), QStringLiteral("Delete"),
            QStringLiteral("Searchfield"), QStringLiteral("Font"),      QStringLiteral("Color")};
}

QStringList ClAnhangBox::toolbarAllowedItemIdentifiers() { return toolbarDefaultItemIdentifiers(); }

bool ClAnhangBox::validateToolbarItem(const QString& identifier)
{
    // Adding a folder is always enabled; newFolderEntry() itself refuses while no folder of
    // special files is set.
    if (identifier == QLatin1String("NewFolder")) return true;
    return ClListbox::validateToolbarItem(identifier);
}

bool ClAnhangBox::shouldEdit(const ListColumn& column, int row)
{
    // Only the name is typed; "File" names the stored copy and stays as it was made.
    return column.ident == QLatin1String("Name") && row >= 0 && row < numberOfRows();
}

// ---- Opening and closing

AttachmentFiles ClAnhangBox::files() const
{
    // Built anew for each call from the current owner_ and folders_, so openAnhangBox() must have
    // set both.
    return AttachmentFiles(listStore(), folders_, owner_.prefix(), owner_.link);
}

bool ClAnhangBox::openAnhangBox(const AttachmentOwner& owner, const QString& title)
{
    const Value array = owner.attachments();
    // Without an array there is nothing to show, and the answer is the same as for a list left
    // without OK.
    if (!array.isArray()) return true;
    // Set before the list opens, because files() reads them while it is open. removed_ is emptied
    // so that a deletion made for an earlier record cannot reach ok().
    owner_ = owner;
    folders_ = AttachmentFolders::ofCompany();
    removed_.clear();
    if (!title.isEmpty()) setWindowTitle(title);
    return openListbox(array.toArray()) != 0;
}

void ClAnhangBox::ok()
{
    ClListbox::ok();
    // The files of entries deleted meanwhile go now, unless an entry still names them.
    std::vector<Dict> gone;
    const AttachmentFiles f = files();
    for (const Dict& e : removed_) {
        const QString path = f.filePath(e);
        bool named = false;
        // Two entries can lead to the same file. If one is deleted and the other still resolves to
        // the same path, named becomes true and the file stays.
        for (int i = 0; i < listStore().count() && !named; ++i) named = f.filePath(listStore().dict(i)) == path;
        if (!named) gone.push_back(e);
    }
    removed_.clear();
    showResult(f.removeFiles(gone));
    // With nothing changed, the record and its change mark are left alone.
    if (!session().changed()) return;
    // A record replaced meanwhile (received from another machine) gets the list as it is now.
    const Value record = owner_.record();
    if (!record.isDict()) return;
    Dict r = record.toDict();
    const Value* now = r.find(KEY("AnhangArray"));
    // The array is set only where the record lacks the list's data; the change is marked in either
    // case.
    if (!now || !now->isArray() || !now->toArray().sameAs(listStore().data()))
        r.set(KEY("AnhangArray"), Value(listStore().data()));
    owner_.markChanged();
}

void ClAnhangBox::cancel()
{
    // The entries come back, and so do their files, which were kept.
    removed_.clear();
    ClListbox::cancel();
}

// ---- Entries

void ClAnhangBox::added(const std::vector<Link>& links, const IoResult& result, bool editName)
{
    // Some files may have arrived although result holds an error, so the change is noted for the
    // links there are, before the error is shown.
    if (!links.empty()) session().noteChanged();
    // Emptying the field in code does not start a search, so the state's search string is emptied
    // as well; an old search could otherwise hide the new row.
    searchField()->clear();
    state().setSearchString(QString());
    calcDisp(0);
    showResult(result);
    if (links.empty()) return;
    // The last of several new entries is marked. Its index in the store is first turned into a row
    // of the display, negative when it is not shown.
    const int row = rowOfIndex(listStore().indexOfLink(links.back()));
    if (row < 0) return;
    markRow(row, false);
    if (editName) editNameOfRow(row);
}

void ClAnhangBox::insertFiles(const QStringList& paths)
{
    if (paths.isEmpty()) return;
    IoResult result;
    const std::vector<Link> links = files().addFiles(paths, result);
    added(links, result, false);
}

void ClAnhangBox::newEntry()
{
    const QStringList paths = openFilesPanel(KEY("LastPDFDirectory"), QStringLiteral("Datei auswählen"), {});
    if (paths.isEmpty()) return;
    IoResult result;
    const std::vector<Link> links = files().addFiles(paths, result);
    // Chosen files go on to the typing of a name; dropped ones do not.
    added(links, result, true);
}

void ClAnhangBox::newFolderEntry()
{
    // Asked before the panel opens, so that nobody picks a folder that cannot be attached.
    if (folders_.jobsPath.isEmpty()) {
        errBox(QStringLiteral("Ordner können nur aus dem Spezial-Ordner angehängt werden.|Bitte wählen Sie ihn zuerst "
                              "in den Einstellungen."));
        return;
    }
    const QString folder = folderPanel(KEY("LastFolderDirectory"), QStringLiteral("Ordner auswählen"));
    if (folder.isEmpty()) return;
    IoResult result;
    const Link link = files().addFolder(folder, result);
    // A link that tests false becomes an empty list, so added() shows the result but marks and
    // edits no row.
    added(link ? std::vector<Link>{link} : std::vector<Link>{}, result, true);
}

std::vector<Dict> ClAnhangBox::selectedEntries() const
{
    std::vector<Dict> out;
    // Rows are places in the display and go through disp() to the index in the store; a row
    // without a record is skipped.
    for (int row : selectedRows())
        if (const int i = disp().indexAt(row); i >= 0) out.push_back(listStore().dict(i));
    return out;
}

void ClAnhangBox::deleteEntry()
{
    const std::vector<int> rows = selectedRows();
    if (rows.empty() || !askDelete(long(rows.size()))) return;
    // Taken before the deletion, because rows and indices no longer fit afterwards.
    const std::vector<Dict> entries = selectedEntries();
    std::vector<int> indices;
    for (int row : rows) indices.push_back(disp().indexAt(row));
    if (session().deleteRecords(indices, 0, true, QString()) == 0) return;
    // Only entries that have really left the store are noted: if two of three are gone, those two
    // go into removed_ and the third keeps its file.
    for (const Dict& e : entries)
        if (listStore().indexOfRecord(e) < 0) removed_.push_back(e);
    calcDisp(0);
}

void ClAnhangBox::doubleClick(int row)
{
    const int i = disp().indexAt(row);
    if (i < 0) return;
    QString message;
    const QString path = files().openablePath(listStore().dict(i), message);
    // An empty path is the sign of failure, and message then holds the text to show.
    if (path.isEmpty()) {
        errBox(message);
        return;
    }
    workspace().open(QUrl::fromLocalFile(path));
}

void ClAnhangBox::renameEntry()
{
    const std::vector<int> rows = selectedRows();
    if (!rows.empty()) editNameOfRow(rows.front());
}

void ClAnhangBox::editNameOfRow(int row)
{
    QAbstractItemView* v = view();
    if (!v || !model()) return;
    for (size_t c = 0; c < columns().size(); ++c) {
        if (columns()[c].ident != QLatin1String("Name")) continue;
        const QModelIndex index = model()->index(row, int(c));
        // Scrolled to and made current first, so that the editor opens in a visible cell.
        v->scrollTo(index);
        v->setCurrentIndex(index);
        v->edit(index);
        return;
    }
}

// ---- Drags

QMimeData* ClAnhangBox::dragOutData()
{
    std::vector<Dict> entries;
    // Folder entries are left out, so a selection of folders alone gives no drag.
    for (const Dict& e : selectedEntries())
        if (!dicBool(e, KEY("IsFolder"))) entries.push_back(e);
    if (entries.empty()) return nullptr;
    // Each drag gets a folder of its own, so that the copies carry the entries' names.
    dragFolder_ = std::make_unique<QTemporaryDir>();
    // The folder is a member because the target may read the copies after this call has returned.
    // The next drag replaces it, and with that the old folder and its copies are removed.
    if (!dragFolder_->isValid()) return nullptr;
    IoResult result;
    const QStringList copies = files().copyOut(entries, dragFolder_->path(), result);
    // A partial failure is reported, and the copies that did succeed are still dragged.
    showResult(result);
    if (copies.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : copies) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    // Beside the URLs goes the owner's Link as decimal text, 42 as "42", under the program's own
    // drag type.
    data->setData(ClDragDropView::ownDragType(), QByteArray::number(qlonglong(owner_.link)));
    return data;
}

void ClAnhangBox::startDragOut()
{
    QMimeData* data = dragOutData();
    if (!data) return;
    // The QDrag takes over the data, and exec() returns when the drag has ended. Copying is the
    // only action offered, so a target cannot ask for a move.
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    drag->exec(Qt::CopyAction, Qt::CopyAction);
}

bool ClAnhangBox::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* v = view();
    if (!v || watched != v->viewport()) return ClListbox::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both cases.
        auto* e = static_cast<QDragMoveEvent*>(event);
        if (ClDragDropView::droppedFiles(e->mimeData()).isEmpty()) {
            e->ignore();
        } else {
            e->setDropAction(Qt::CopyAction);
            e->accept();
        }
        // Consumed whether accepted or not, so that the view's own drag handling does not decide
        // again.
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        const QStringList paths = ClDragDropView::droppedFiles(e->mimeData());
        if (paths.isEmpty()) {
            e->ignore();
            return true;
        }
        e->setDropAction(Qt::CopyAction);
        e->accept();
        insertFiles(paths);
        return true;
    }
    case QEvent::MouseButtonPress: {
        auto* e = static_cast<QMouseEvent*>(event);
        // The press is only noted and then passed on, so that it still selects the row.
        pressed_ = e->button() == Qt::LeftButton;
        pressAt_ = e->position().toPoint();
        break;
    }
    case QEvent::MouseMove: {
        auto* e = static_cast<QMouseEvent*>(event);
        if (!pressed_ || !(e->buttons() & Qt::LeftButton)) break;
        // The distance is the sum of both directions: with a start distance of 10, a move of 6 and
        // 3 is still a click, 6 and 4 begins a drag.
        if ((e->position().toPoint() - pressAt_).manhattanLength() < QApplication::startDragDistance()) break;
        // Cleared before the drag runs, so that one press starts at most one, even if the release
        // does not arrive here.
        pressed_ = false;
        // The row under the press counts, not the one the mouse has reached by now; a press on
        // empty space drags nothing.
        if (!v->indexAt(pressAt_).isValid() || selectedRows().empty()) break;
        startDragOut();
        return true;
    }
    case QEvent::MouseButtonRelease: pressed_ = false; break;
    default: break;
    }
    return ClListbox::eventFilter(watched, event);
}

// ---- The program's list

namespace {
// The QPointer turns null when the box is deleted, so a call of sharedAnhangBox() after the reset
// makes a new one instead of returning a dead pointer.
QPointer<ClAnhangBox>& shared()
{
    static QPointer<ClAnhangBox> box;
    return box;
}
} // namespace

ClAnhangBox* sharedAnhangBox()
{
    if (!shared()) {
        shared() = new ClAnhangBox;
        // Called from outside the constructor because it runs virtual hooks such as didAwake(),
        // which reach this class only once the object is complete.
        shared()->awakeFromNib();
    }
    return shared();
}

// If the list was not made, data() is null and the delete does nothing.
void resetSharedAnhangBox() { delete shared().data(); }
