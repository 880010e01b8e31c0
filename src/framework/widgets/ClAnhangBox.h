#pragma once
#include "framework/attachments/Attachments.h"
#include "framework/widgets/ClListbox.h"

#include <QPoint>
#include <memory>
#include <vector>

class QMimeData;
class QTemporaryDir;

// The attachment list of one record (persons, articles, documents and
// bookings alike: the record is named by its store, Link and list kind). A
// pick list on the record's "AnhangArray": files chosen in a panel or dropped
// on it are copied into the attachment folder at once, folders inside the
// folder of special files are named, a double click hands an attachment to the
// desktop, "Name" is typed in its cell, and rows dragged out of the program
// take copies of their files under their own names. A file whose entry is
// deleted goes with OK; Cancel brings the entry back with its file, while a
// file copied in meanwhile stays in the folder. One list serves the program
// (sharedAnhangBox).
class ClAnhangBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnhangBox(QWidget* parent = nullptr);
    ~ClAnhangBox() override;

    // Shows the owner's attachments modally, titled so (an empty title keeps
    // the list's). True when the list was left otherwise than by OK.
    bool openAnhangBox(const AttachmentOwner& owner, const QString& title);
    const AttachmentOwner& owner() const { return owner_; }

    // Files dropped on the list or chosen: new entries with copies of them.
    void insertFiles(const QStringList& paths);
    // A file panel for several files.
    void newEntry() override;
    // A folder panel: the folder, inside the folder of special files, as an entry.
    void newFolderEntry();
    void deleteEntry() override;
    void doubleClick(int row) override;
    // The entry's name is typed in its cell.
    void renameEntry();

    void ok() override;
    void cancel() override;

    // What a drag of the selected rows out of the program carries: copies of
    // their files, under their own names, in a folder of the drag's; none when
    // no selected row has a file.
    QMimeData* dragOutData();

protected:
    void didAwake() override;
    void iniToolbar() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool validateToolbarItem(const QString& identifier) override;
    bool shouldEdit(const ListColumn& column, int row) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AttachmentFiles files() const;
    std::vector<Dict> selectedEntries() const;
    void added(const std::vector<Link>& links, const IoResult& result, bool editName);
    void editNameOfRow(int row);
    void startDragOut();

    AttachmentOwner owner_;
    AttachmentFolders folders_;
    std::vector<Dict> removed_;  // entries deleted while the list is open: their files go with OK
    std::unique_ptr<QTemporaryDir> dragFolder_;
    QPoint pressAt_;
    bool pressed_ = false;
};

// The program's attachment list, made at its first use.
ClAnhangBox* sharedAnhangBox();
// The program ends: the list goes while the application is still there.
void resetSharedAnhangBox();
