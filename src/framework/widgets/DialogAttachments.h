#pragma once
#include "framework/attachments/Attachments.h"

#include <QObject>
#include <QString>
#include <functional>

class ClDragDropView;
class QPushButton;
class RecordEdit;

// The attachments of an edit dialog's record: its button, which shows
// "%ld Anhänge" and opens the attachment list, in a drop area that takes
// files at once. Attachments are written into the record itself as they are
// made (their files are copied at once), so the dialog's working copy and the
// state it opened with take them over too: they count neither as an edit
// nor as a change underneath, and storing or cancelling the dialog leaves
// them as they are.
class DialogAttachments : public QObject {
    Q_OBJECT
public:
    // `edit` answers the record the dialog shows now (a dialog steps through its list).
    using EditOf = std::function<RecordEdit&()>;
    DialogAttachments(QPushButton* button, AttachmentKind kind, QString title, EditOf edit, QObject* parent);

    // The drop area holding the button, to put into the dialog's form.
    ClDragDropView* dropView() const { return view_; }
    // The button shows the number of the record's attachments.
    void showCount();
    // The attachment list on the record; afterwards the button shows the new number.
    void open();
    // Files dropped on the dialog: attachments of the record at once.
    void insertFiles(const QStringList& paths);

private:
    AttachmentOwner owner() const;
    void follow();

    QPushButton* button_;
    ClDragDropView* view_;
    AttachmentKind kind_;
    QString title_;
    EditOf edit_;
};
