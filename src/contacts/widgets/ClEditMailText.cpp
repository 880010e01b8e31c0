/*
 * Edits the name, subject and text of a serial e-mail, starting from a new entry or a template.
 * working_ holds the mail being edited: showWorking copies it into the fields and takeFields
 * copies the fields back, so takeFields has to run before working_ is read. The popup mixes
 * templates with commands and is rebuilt from textArray_ whenever the templates may have changed.
 * openMailText returns working_ only if ok() has set accepted_.
 */
#include "contacts/widgets/ClEditMailText.h"

#include "contacts/serial/SerialMails.h"
#include "contacts/widgets/ClMailTextListbox.h"
#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/richtext/RtfReader.h"
#include "core/ui/FilePanels.h"
#include "framework/store/DictStore.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStringDecoder>
#include <QTextEdit>

namespace {
// The popup's items besides the templates: what they do, in the item's data.
enum PopupCommand { choose = -1, save = -2, edit = -3, insert = -4 };
// A file of exactly 4,194,304 bytes is still read; one byte more is refused.
constexpr qint64 largestTextFile = 4 * 1024 * 1024;

std::optional<QString> readTextFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() > largestTextFile) return std::nullopt;
    const QByteArray data = f.readAll();
    if (looksLikeRtf(data)) {
        std::optional<RichText> rtf = readRtf(data);
        if (!rtf) return std::nullopt;
        // Only the characters are kept, since the mail text is plain.
        return rtf->text();
    }
    // One invalid sequence makes the whole file Latin-1: in "für" stored as 66 FC 72, the byte FC
    // cannot occur in UTF-8, so the decoder reports an error.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(data);
    // A text that is not UTF-8 comes from an older program: Latin-1.
    return utf8.hasError() ? QString::fromLatin1(data) : text;
}
} // namespace

ClEditMailText::ClEditMailText(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("EditMailText"));
    setWindowTitle(QStringLiteral("Serien-E-Mail"));
    mailtextPopup = new QComboBox;
    mailtextPopup->setObjectName(QStringLiteral("mailtextPopup"));
    nameField = new QLineEdit;
    nameField->setObjectName(QStringLiteral("nameField"));
    subjectField = new QLineEdit;
    subjectField->setObjectName(QStringLiteral("subjectField"));
    textView = new QTextEdit;
    textView->setObjectName(QStringLiteral("textView"));
    textView->setAcceptRichText(false);
    textView->setMinimumSize(480, 240);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Vorlage:"), mailtextPopup);
    form->addRow(QStringLiteral("Name:"), nameField);
    form->addRow(QStringLiteral("Betreff:"), subjectField);
    form->addRow(QStringLiteral("Text:"), textView);
    body()->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("Platzhalter wie <KNACHNAME> werden für jeden Empfänger ersetzt."));
    hint->setWordWrap(true);
    body()->addWidget(hint);
    connect(mailtextPopup, &QComboBox::activated, this, [this](int index) {
        // Read before any command runs, because saving and editing rebuild the popup and the index
        // would no longer fit. Commands are negative, and any other value is taken as a template's
        // Link.
        const int64_t tag = mailtextPopup->itemData(index).toLongLong();
        switch (tag) {
        case choose: break;
        case save: saveListeMailText(); break;
        case edit: editListeMailText(); break;
        case insert: insertFile(); break;
        default: takeListeMailText(tag); return;  // the popup shows the chosen template
        }
        // After a command the popup returns to its prompt, so it does not look as if the command
        // were the chosen template.
        mailtextPopup->setCurrentIndex(0);
    });
    resize(620, 460);
}

void ClEditMailText::fillPopup()
{
    mailtextPopup->clear();
    mailtextPopup->addItem(QStringLiteral("Vorlage wählen …"), qint64(choose));
    for (const Value& v : textArray_.items()) {
        // Deleted entries stay in the array but are not offered. Positions in popup and array can
        // therefore differ, which is why an item carries the Link and not an index.
        if (!v.isDict() || dicBool(v.toDict(), KEY("Deleted"))) continue;
        const QString name = dicString(v.toDict(), KEY("Name"));
        mailtextPopup->addItem(name.isEmpty() ? QStringLiteral("Kein Name") : name,
                               qint64(dicLong(v.toDict(), KEY("Link"))));
    }
    mailtextPopup->insertSeparator(mailtextPopup->count());
    mailtextPopup->addItem(QStringLiteral("Als neue Vorlage sichern"), qint64(save));
    mailtextPopup->addItem(QStringLiteral("Vorlagen bearbeiten …"), qint64(edit));
    mailtextPopup->addItem(QStringLiteral("Datei einfügen …"), qint64(insert));
    mailtextPopup->setCurrentIndex(0);
}

void ClEditMailText::showWorking()
{
    nameField->setText(dicString(working_, KEY("Name")));
    subjectField->setText(dicString(working_, KEY("EmailSubject")));
    textView->setPlainText(dicString(working_, KEY("EmailText")));
}

void ClEditMailText::takeFields()
{
    dicSetString(working_, KEY("Name"), nameField->text());
    dicSetString(working_, KEY("EmailSubject"), subjectField->text());
    dicSetString(working_, KEY("EmailText"), textView->toPlainText());
}

std::optional<Dict> ClEditMailText::openMailText(const Array& textArray)
{
    textArray_ = textArray;
    working_ = newMailText(textArray_);
    // Reset for each run, since the dialog is reused and an earlier OK would otherwise still
    // count.
    accepted_ = false;
    session().record().clear();
    fillPopup();
    showWorking();
    subjectField->setFocus();
    openDialog(0, true);
    textArray_ = Array();
    if (!accepted_) return std::nullopt;
    return working_;
}

void ClEditMailText::takeListeMailText(int64_t link)
{
    for (const Value& v : textArray_.items())
        if (v.isDict() && dicLong(v.toDict(), KEY("Link")) == link) {
            // A deep copy keeps later edits in the fields from changing the template itself.
            // Whatever was typed before is replaced; if no entry has this Link, the fields stay as
            // they are.
            working_ = v.toDict().deepCopy();
            showWorking();
            return;
        }
}

void ClEditMailText::editListeMailText()
{
    mailTextListbox()->openMailTextListbox(textArray_);
    // Templates may have been added, renamed or deleted in the list, so the popup is built again.
    fillPopup();
}

void ClEditMailText::saveListeMailText()
{
    DictStore& store = mailTextStore();
    // The store has to work on the dialog's own array, because fillPopup reads the templates from
    // textArray_ and not from the store.
    if (!store.data().sameAs(textArray_)) store.setData(textArray_);
    Dict entry;
    takeFields();
    // Only these three fields go into the new entry. After a template with Link 7 was loaded,
    // working_ still carries that Link, and copying it whole would give two templates the same
    // one.
    for (Key k : {KEY("Name"), KEY("EmailSubject"), KEY("EmailText")}) entry.set(k, working_.value(k));
    int at = -1;
    // If the store took no entry, nothing is marked as changed and the popup stays as it is.
    if (store.addListEntry(&entry, true, &at).isNull() || at < 0) return;
    store.setChanged(at);
    fillPopup();
}

void ClEditMailText::insertFile()
{
    const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), QStringLiteral("Text öffnen"),
                                             {QStringLiteral("txt"), QStringLiteral("text"), QStringLiteral("rtf")});
    if (paths.isEmpty()) return;
    // Only the first chosen file is inserted, even if the panel returns several.
    const std::optional<QString> text = readTextFile(paths.front());
    if (!text) {
        errBox(QStringLiteral("Datei \"%1\" kann nicht geladen werden").arg(paths.front()));
        return;
    }
    // The text goes in at the cursor and replaces a selection, leaving the rest of the mail in
    // place.
    textView->textCursor().insertText(*text);
    textView->setFocus();
}

void ClEditMailText::ok()
{
    // Typed text reaches working_ only here or when saving a template, so this has to happen
    // before the dialog closes.
    takeFields();
    accepted_ = true;
    ClDialog::ok();
}

void ClEditMailText::cancel()
{
    accepted_ = false;
    ClDialog::cancel();
}

namespace {
QPointer<ClEditMailText>& shared()
{
    // QPointer turns null when the dialog is deleted by any route, so editMailText() then makes a
    // new one instead of handing out a dangling pointer.
    static QPointer<ClEditMailText> box;
    return box;
}
} // namespace

ClEditMailText* editMailText()
{
    if (!shared()) shared() = new ClEditMailText;
    return shared();
}

// Does nothing if no dialog exists, as deleting a null pointer is allowed.
void resetEditMailText() { delete shared().data(); }
