/*
 * Edits one additional text of a document in a modal dialog and writes it back on OK.
 * openZusatztext loads a copy into edit_, fills the controls and waits in openDialog; meanwhile
 * the menu actions change the editor's content or the stored texts, and ok hands the result to
 * edit_.store. result_ carries the outcome from ok back to the waiting call. The free functions at
 * the end share one instance made on first use, so its state must be reset at each opening.
 */
#include "documents/widgets/ClEditZusatzText.h"

#include "contacts/widgets/RichTextField.h"
#include "core/messages/MessageBoxes.h"
#include "core/richtext/TextAttributes.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/Colors.h"
#include "core/ui/FilePanels.h"
#include "core/widgets/UiState.h"
#include "documents/store/Documents.h"
#include "documents/texts/ZusatztextFile.h"
#include "documents/widgets/ClZusatztextListbox.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMenu>
#include <QPointer>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

ClEditZusatzText::ClEditZusatzText(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("EditZusatzText"));
    setObjectName(QStringLiteral("EditZusatzText"));
    auto* top = new QHBoxLayout;
    newPageCheck = new QCheckBox(QStringLiteral("Unteren Zusatztext auf einer neuen Seite beginnen"));
    newPageCheck->setObjectName(QStringLiteral("newPageCheck"));
    top->addWidget(newPageCheck);
    top->addStretch(1);
    zusatztextButton = new QToolButton;
    zusatztextButton->setObjectName(QStringLiteral("zusatztextPopup"));
    zusatztextButton->setText(QStringLiteral("Gespeicherte Zusatztexte"));
    zusatztextButton->setPopupMode(QToolButton::InstantPopup);
    zusatztextButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The dialog is the menu's parent because QToolButton::setMenu does not take ownership.
    zusatztextMenu = new QMenu(this);
    zusatztextMenu->setObjectName(QStringLiteral("zusatztextMenu"));
    zusatztextButton->setMenu(zusatztextMenu);
    top->addWidget(zusatztextButton);
    body()->addLayout(top);
    textView = new RichTextField;
    textView->setObjectName(QStringLiteral("textView"));
    textView->setMinimumSize(520, 260);
    body()->addWidget(textView, 1);
    resize(760, 520);
}

bool ClEditZusatzText::openZusatztext(int fPos, bool oben)
{
    // A second begin would replace the text in edit_ while the running dialog still shows the
    // earlier one.
    if (dialogIsOpen()) return false;
    // The instance is reused: without the reset, a Cancel following an earlier OK would still
    // answer true.
    result_ = false;
    switch (edit_.begin(documents(), fPos, oben)) {
    case ZusatztextEdit::Opened::Ok: break;
    case ZusatztextEdit::Opened::NoDocument: return false;
    case ZusatztextEdit::Opened::NoFormText:
        errBox(QStringLiteral("place_row: tavo.attriLayout == 0"));
        return false;
    }
    setWindowTitle(edit_.title());
    newPageCheck->setChecked(edit_.newPage());
    textView->setRichText(darkModeText(edit_.text(), uiState().darkMode));
    fillMenu();
    session().record().clear();
    openDialog(0, true);
    return result_;
}

// Rebuilds the whole menu, at each opening and after actions that can change the stored texts.
// Clearing first keeps entries from appearing twice.
void ClEditZusatzText::fillMenu()
{
    zusatztextMenu->clear();
    const std::vector<RecordMenuItem> texts = edit_.storedTexts();
    for (const RecordMenuItem& item : texts) {
        QAction* a = zusatztextMenu->addAction(item.title);
        a->setData(QVariant::fromValue<qlonglong>(item.tag));
        connect(a, &QAction::triggered, this, [this, link = Link(item.tag)] { takeListeZusatztext(link); });
    }
    if (texts.empty()) zusatztextMenu->addAction(QStringLiteral("Keine Zusatztexte"))->setEnabled(false);
    zusatztextMenu->addSeparator();
    QAction* save = zusatztextMenu->addAction(QStringLiteral("Text als Zusatztext sichern …"));
    save->setObjectName(QStringLiteral("saveListeZusatztext"));
    connect(save, &QAction::triggered, this, [this] { saveListeZusatztext(); });
    QAction* list = zusatztextMenu->addAction(QStringLiteral("Zusatztexte bearbeiten …"));
    list->setObjectName(QStringLiteral("editListeZusatztext"));
    connect(list, &QAction::triggered, this, [this] { editListeZusatztext(); });
    QAction* file = zusatztextMenu->addAction(QStringLiteral("Datei einfügen …"));
    file->setObjectName(QStringLiteral("insertFile"));
    connect(file, &QAction::triggered, this, [this] { insertFile(); });
}

// Replaces the whole content of the editor, not just the selection as insertFile does. A link
// without a stored text leaves the editor untouched.
void ClEditZusatzText::takeListeZusatztext(Link link)
{
    // Only the editor's text changes; the document follows on OK.
    if (const std::optional<RichText> text = edit_.storedText(link))
        textView->setRichText(darkModeText(*text, uiState().darkMode));
}

void ClEditZusatzText::saveListeZusatztext()
{
    zusatztextListbox()->saveText(textView->richText());
    fillMenu();
}

void ClEditZusatzText::editListeZusatztext()
{
    zusatztextListbox()->openZusatztextBox(false);
    fillMenu();
}

void ClEditZusatzText::insertFile()
{
    const QStringList paths = openFilesPanel(KEY("LastTextDirectory"), loc(QStringLiteral("Open Text")),
                                             {QStringLiteral("rtf"), QStringLiteral("txt"), QStringLiteral("text")});
    if (paths.isEmpty()) return;
    const std::optional<RichText> inserted = readZusatztextFile(paths.first());
    if (!inserted) {
        errBox(fmt(QStringLiteral("Datei \"%@\" kann nicht geladen werden"), paths.first()));
        return;
    }
    const QTextCursor c = textView->editor()->textCursor();
    const RichText now = textView->richText();
    // The positions come from the text widget but are applied to the RichText copy, so both are
    // held within its length, and the end can't fall before the start. With length 10, a selection
    // from 4 to 12 becomes 4 to 10.
    const int from = std::clamp(c.selectionStart(), 0, now.length());
    const int to = std::clamp(c.selectionEnd(), from, now.length());
    // Without a selection from equals to, and the splice is a plain insertion.
    textView->setRichText(spliceRichText(now, from, to, darkModeText(*inserted, uiState().darkMode)));
    QTextCursor after = textView->editor()->textCursor();
    // characterCount includes the final paragraph separator, so the last valid cursor position is
    // one less. From 4 with 6 inserted characters gives 10, but a count of 8 caps it at 7.
    after.setPosition(std::min(from + inserted->length(), int(textView->editor()->document()->characterCount() - 1)));
    textView->editor()->setTextCursor(after);
}

void ClEditZusatzText::ok()
{
    // When storing fails the dialog closes by way of cancel, and result_ stays false.
    if (!edit_.store(textView->richText(), newPageCheck->isChecked())) {
        errBox(QStringLiteral("|Das Formular ist nicht mehr vorhanden"));
        ClDialog::cancel();
        return;
    }
    result_ = true;
    ClDialog::ok();
}

namespace {
// The QPointer turns null when the widget is deleted, so after resetZusatztextEditor the next
// access makes a new editor.
QPointer<ClEditZusatzText>& shared()
{
    static QPointer<ClEditZusatzText> editor;
    return editor;
}
} // namespace

ClEditZusatzText* zusatztextEditor()
{
    if (!shared()) shared() = new ClEditZusatzText;
    return shared();
}

void resetZusatztextEditor() { delete shared().data(); }

bool openZusatztext(int fPos, bool oben) { return zusatztextEditor()->openZusatztext(fPos, oben); }
