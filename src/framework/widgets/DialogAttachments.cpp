/*
 * Ties an attachment button and its drop area to the record a dialog is editing. Opening the list
 * or dropping files works on the stored record; follow then copies its attachment array into the
 * dialog's working copy and opening state and renews the count. The record is asked for through
 * edit_ at each use, because the dialog may have moved on to another.
 */
#include "framework/widgets/DialogAttachments.h"

#include "core/access/RecordAccess.h"
#include "core/messages/ShowResult.h"
#include "core/text/Format.h"
#include "framework/dialog/RecordEdit.h"
#include "framework/store/DictStore.h"
#include "framework/store/RecordStore.h"
#include "framework/widgets/ClAnhangBox.h"
#include "framework/widgets/ClDragDropView.h"

#include <QPushButton>

DialogAttachments::DialogAttachments(QPushButton* button, AttachmentKind kind, QString title, EditOf edit,
                                     QObject* parent)
    : QObject(parent), button_(button), view_(new ClDragDropView(button)), kind_(kind), title_(std::move(title)),
      edit_(std::move(edit))
{
    connect(button_, &QPushButton::clicked, this, [this] { open(); });
    connect(view_, &ClDragDropView::filesDropped, this, [this](const QStringList& paths) { insertFiles(paths); });
}

AttachmentOwner DialogAttachments::owner() const
{
    const RecordEdit& e = edit_();
    return AttachmentOwner{e.store(), e.link(), kind_};
}

void DialogAttachments::showCount()
{
    button_->setText(fmt(QStringLiteral("%ld Anhänge"), int64_t(attachmentCount(edit_().working()))));
}

void DialogAttachments::follow()
{
    RecordEdit& e = edit_();
    const Value record = owner().record();
    if (record.isDict()) {
        const Value* now = record.toDict().find(KEY("AnhangArray"));
        // The state the dialog opened with is a handle on the same dictionary the edit keeps.
        Dict original = e.original();
        for (Dict* d : {&e.working(), &original}) {
            // Each dictionary gets a deep copy of its own, so a later change to the record's array
            // does not reach into either. Without an array in the record the key is removed from
            // both, so the two still agree.
            if (now && now->isArray()) d->set(KEY("AnhangArray"), Value(now->toArray().deepCopy()));
            else d->remove(KEY("AnhangArray"));
        }
    }
    showCount();
}

void DialogAttachments::open()
{
    const AttachmentOwner o = owner();
    // A record that is no dictionary has nowhere to keep attachments, so the list does not open.
    if (!o.record().isDict()) return;
    if (ClAnhangBox* box = sharedAnhangBox()) box->openAnhangBox(o, title_);
    follow();
}

void DialogAttachments::insertFiles(const QStringList& paths)
{
    const AttachmentOwner o = owner();
    const Value array = o.attachments();
    // Without an array to add to, or without files, nothing is copied and no message appears.
    if (!array.isArray() || paths.isEmpty()) return;
    DictStore entries(QStringLiteral("AnhangBox"), array.toArray());
    IoResult result;
    const std::vector<Link> links =
        AttachmentFiles(entries, AttachmentFolders::ofCompany(), o.prefix(), o.link).addFiles(paths, result);
    // The record is marked only when at least one file was added. follow reads the record's array
    // and so must come after addFiles; the result is shown last, when the button already has the
    // new count.
    if (!links.empty()) o.markChanged();
    follow();
    showResult(result);
}
