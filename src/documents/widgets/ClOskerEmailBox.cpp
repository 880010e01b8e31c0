/*
 * Edits subject and text of one mail entry in a modal dialog. Opening fills the fields and
 * remembers store and entry for the length of the dialog; ok() writes the fields back and has the
 * store mark the entry as changed. One shared box serves all callers.
 */
#include "documents/widgets/ClOskerEmailBox.h"

#include "core/access/RecordAccess.h"
#include "documents/store/Documents.h"
#include "framework/store/DictStore.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

ClOskerEmailBox::ClOskerEmailBox(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("OskerEmailBox"));
    subjectField = new QLineEdit;
    subjectField->setObjectName(QStringLiteral("subjectField"));
    textView = new QTextEdit;
    textView->setObjectName(QStringLiteral("textView"));
    textView->setAcceptRichText(false);
    textView->setMinimumSize(480, 260);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Betreff:"), subjectField);
    form->addRow(QStringLiteral("Text:"), textView);
    body()->addLayout(form);
}

bool ClOskerEmailBox::openEmailTextBox(DictStore& store, const Dict& entry)
{
    session().record().clear();
    store_ = &store;
    entry_ = entry;
    setWindowTitle(QStringLiteral("E-Mail-Text für \"%1\" ändern").arg(dicString(entry, KEY("Name"))));
    subjectField->setText(dicString(entry, KEY("EmailSubject")));
    textView->setPlainText(dicString(entry, KEY("EmailText")));
    subjectField->setFocus();
    const bool ok = openDialog(0, true) == ExitOk;
    // The pointer is valid only while the dialog runs: the other overload passes a store that ends
    // with its own call.
    store_ = nullptr;
    entry_ = Dict();
    return ok;
}

// For callers without a list store: a temporary one is set up around the company's array, with the
// flags that make a change count for the documents file.
bool ClOskerEmailBox::openEmailTextBox(const Dict& entry)
{
    Dict& root = documents().root();
    DictStore store(QStringLiteral("OskerEmailBox"), dicArray(root, KEY("OskerEmailArray")));
    store.setChangeFlag(QStringLiteral("Faktur"));
    store.setSetDeleteFlag(true);
    return openEmailTextBox(store, entry);
}

void ClOskerEmailBox::ok()
{
    // Without a store no entry is being edited, and OK merely closes the dialog. The fields are
    // written before the base class ends it.
    if (store_) {
        dicSetString(entry_, KEY("EmailSubject"), subjectField->text());
        dicSetString(entry_, KEY("EmailText"), textView->toPlainText());
        store_->setChanged(entry_);  // "Changed", "ChangeTime", the sync queue, the documents' flag
    }
    ClDialog::ok();
}

namespace {
QPointer<ClOskerEmailBox>& shared()
{
    static QPointer<ClOskerEmailBox> box;
    return box;
}
} // namespace

ClOskerEmailBox* oskerEmailBox()
{
    if (!shared()) shared() = new ClOskerEmailBox;
    return shared();
}

void resetOskerEmailBox() { delete shared().data(); }
