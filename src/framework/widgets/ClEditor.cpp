/*
 * Runs a rich text window whose text goes back either to a caller's target or to a file. An opener
 * fills the document, marks it unmodified and remembers the target or the path. From then on the
 * document's modified flag drives the title mark, the question on closing and whether Take saves
 * at all. saveText chooses between the target and saveToFile, and its false answer keeps takeEntry
 * and windowShouldClose from closing. The free functions at the end make the windows, fill them
 * before showing them, and remember the one last brought to the front.
 */
#include "framework/widgets/ClEditor.h"

#include "core/crypto/Crypt.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/ShowResult.h"
#include "core/richtext/RichTextDocument.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/ui/FilePanels.h"
#include "core/widgets/ToolbarItems.h"
#include "framework/editor/EditorFile.h"
#include "framework/editor/EditorPlaceholders.h"
#include "framework/editor/EditorTarget.h"
#include "framework/widgets/ClMyTextView.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolBar>
#include <QWidgetAction>

namespace {
QIcon themeIcon(const char* name, QStyle::StandardPixmap fallback)
{
    return QIcon::fromTheme(QString::fromLatin1(name), QApplication::style()->standardIcon(fallback));
}

// One print function shared by all editors, empty until setPrinter is called. setPrinter refreshes
// no toolbar, so an editor already open takes notice at its next validateToolbar.
ClEditor::Printer& printer()
{
    static ClEditor::Printer p;
    return p;
}

// The QPointer turns null when its editor is deleted, so lastEditor() answers null after that
// window has gone, even if older editors are still open.
QPointer<ClEditor>& newest()
{
    static QPointer<ClEditor> e;
    return e;
}
} // namespace

ClEditor::ClEditor(QWidget* parent) : ClMyWindow(parent)
{
    setObjectName(QStringLiteral("Editor"));
    textView_ = new ClMyTextView;
    // The view starts saving and taking through these functions. saveText gets true here, so a
    // target is preferred to a file.
    textView_->saveText = [this] { saveText(true); };
    textView_->saveTextAs = [this] { saveTextAs(); };
    textView_->takeEntry = [this] { takeEntry(); };
    setCentralWidget(textView_);
    connect(textView_->document(), &QTextDocument::modificationChanged, this, [this](bool changed) {
        setWindowModified(changed);
    });
    buildToolbar();
    setTitle(loc(QStringLiteral("Untitled")));
    // Fits a laptop screen with room to spare; the window can be made larger or smaller.
    resize(780, 600);
    setMinimumSize(360, 240);
}

ClEditor::~ClEditor() { forgetPassword(); }

void ClEditor::forgetPassword()
{
    if (password_.isEmpty()) return;
    // The size is wanted in bytes, and a QChar has two: 8 characters make 16 bytes. This has to
    // come before clear(), which gives the buffer up.
    secureWipe(password_.data(), size_t(password_.size()) * sizeof(QChar));
    password_.clear();
}

// ---- Toolbar

void ClEditor::buildToolbar()
{
    toolbar_ = new QToolBar(this);
    toolbar_->setObjectName(QStringLiteral("EditorToolbar"));
    toolbar_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    toolbar_->setMovable(false);
    addToolBar(toolbar_);
    items_ = new ToolbarItemSet(this);

    actionMenu_ = new QMenu(this);
    actionMenu_->setObjectName(QStringLiteral("actionMenu"));
    // The standard menu of the text view as it is at this moment, with the save items.
    connect(actionMenu_, &QMenu::aboutToShow, this, [this] {
        // The menu is built anew at each opening. clear() takes the old entries out, but the
        // standard menu they came from is still a child of this one and is deleted separately.
        actionMenu_->clear();
        for (QMenu* old : actionMenu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly)) old->deleteLater();
        QMenu* standard = textView_->getDefaultMenu(true);
        // The entries belong to the standard menu, so it has to live as long as they are shown; as
        // a child it stays until the next opening. Its window flags are passed on because
        // setParent would otherwise reset them.
        standard->setParent(actionMenu_, standard->windowFlags());
        actionMenu_->addActions(standard->actions());
    });
    placeholderMenu_ = new QMenu(this);
    placeholderMenu_->setObjectName(QStringLiteral("placeholderMenu"));
    for (const PlaceholderGroup& group : placeholderGroups()) {
        QMenu* sub = placeholderMenu_->addMenu(group.name);
        for (const QString& entry : group.entries) {
            QAction* a = sub->addAction(entry);
            // An entry without insert text stays visible but cannot be chosen.
            if (placeholderInsertText(entry).isEmpty()) a->setEnabled(false);
            else connect(a, &QAction::triggered, this, [this, entry] { insertPlaceholder(entry); });
        }
    }

    makeToolbarItem(*items_, QStringLiteral("Take"), QStringLiteral("Übernehmen"),
                    QStringLiteral("Als neues Format sichern und Editor schließen (auch mit Enter-Taste)"), this,
                    toolbarImage(themeIcon("document-save", QStyle::SP_DialogSaveButton)),
                    [this](QObject*) { takeEntry(); }, nullptr);
    makeToolbarItem(*items_, QStringLiteral("ActionMenu"), loc(QStringLiteral("Action")),
                    loc(QStringLiteral("More Functions")), this,
                    toolbarImage(themeIcon("emblem-system", QStyle::SP_FileDialogDetailedView)), UiAction(), actionMenu_);
    makeToolbarItem(*items_, QStringLiteral("Placeholder"), loc(QStringLiteral("Placeholder")),
                    loc(QStringLiteral("Insert Placeholder")), this,
                    toolbarImage(themeIcon("insert-text", QStyle::SP_FileDialogListView)), UiAction(),
                    placeholderMenu_);
    makeToolbarItem(*items_, QStringLiteral("Font"), QStringLiteral("Schrift"), QStringLiteral("Schrift einstellen"), this,
                    toolbarImage(themeIcon("preferences-desktop-font", QStyle::SP_FileDialogContentsView)),
                    [this](QObject*) { fontPanel(); }, nullptr);
    makeToolbarItem(*items_, QStringLiteral("Color"), QStringLiteral("Farbe"), QStringLiteral("Farbe einstellen"), this,
                    toolbarImage(themeIcon("preferences-desktop-theme", QStyle::SP_DesktopIcon)),
                    [this](QObject*) { colorPanel(); }, nullptr);
    makeToolbarItem(*items_, QStringLiteral("Print"), QStringLiteral("Drucken"), QStringLiteral("Text drucken"), this,
                    toolbarImage(themeIcon("document-print", QStyle::SP_FileIcon)), [this](QObject*) { print(); },
                    nullptr);
    // The order of this list is the order on the toolbar, and each id has to match an item made
    // above.
    for (const char* id : {"Take", "ActionMenu", "Placeholder", "Font", "Color", "Print"})
        addToolbarItem(toolbar_, items_->item(QString::fromLatin1(id)));
    validateToolbar();
}

QWidgetAction* ClEditor::toolbarItem(const QString& identifier) const { return items_->item(identifier); }

// Has to run after each change of target_ or filePath_, since takeAllowed depends on both.
void ClEditor::validateToolbar()
{
    if (QWidgetAction* take = toolbarItem(QStringLiteral("Take"))) take->setEnabled(takeAllowed());
    if (QWidgetAction* p = toolbarItem(QStringLiteral("Print"))) p->setEnabled(bool(printer()));
}

void ClEditor::setPrinter(Printer p) { printer() = std::move(p); }

// ---- State

QTextDocument* ClEditor::textStorage() const { return textView_->document(); }

RichText ClEditor::text() const { return documentRichText(*textView_->document()); }

void ClEditor::setTitle(const QString& title)
{
    title_ = title;
    // Qt shows the "[*]" as the mark of a changed text while windowModified is set, and leaves it
    // out otherwise. title_ is kept without it, because saveToFile proposes it as a file name.
    setWindowTitle(title + QStringLiteral("[*]"));
}

bool ClEditor::textChanged() const { return textView_->document()->isModified(); }

bool ClEditor::takeAllowed() const { return target_ || !filePath_.isEmpty(); }

// ---- Opening

void ClEditor::openEditorWithString(const RichText& text, std::shared_ptr<EditorTextTarget> target)
{
    target_ = std::move(target);
    setDocumentRichText(*textView_->document(), text);
    // Filling the document can set the modified flag, so it is reset afterwards; otherwise an
    // untouched text would ask to be saved on closing.
    textView_->document()->setModified(false);
    textView_->moveCursor(QTextCursor::Start);
    validateToolbar();
}

bool ClEditor::openEditorText(const QString& path)
{
    IoValue<std::optional<EditorDocument>> read = readEditorFile(path, [] {
        return prompter().password(QStringLiteral("Geschützter Text"), QStringLiteral("Passwort des Textes:"));
    });
    // Nothing in this editor has been changed up to here, so a failed read leaves its text, path
    // and password as they were.
    if (!read.value) {
        showResult(read.result);
        return false;
    }
    EditorDocument& doc = *read.value;
    protected_ = doc.isProtected;
    forgetPassword();
    password_ = doc.password;
    secureWipe(doc.password.data(), size_t(doc.password.size()) * sizeof(QChar));
    // A text from a file has no target, so saveText will go to saveToFile.
    openEditorWithString(doc.text, nullptr);
    filePath_ = QFileInfo(path).absoluteFilePath();
    setWindowFilePath(filePath_);
    setTitle((protected_ ? fmt(QStringLiteral("C%ld "), int64_t(4)) : QString()) + QFileInfo(path).fileName());
    // openEditorWithString has validated already, but in a new editor that was before the path was
    // known, and Take was still disabled then.
    validateToolbar();
    return true;
}

// ---- Saving

bool ClEditor::saveToFile()
{
    QString path = filePath_;
    if (path.isEmpty()) {
        path = saveFilePanel(KEY("LastTextDirectory"), loc(QStringLiteral("Save Text as")), title_,
                             QStringLiteral("rtf"), QString());
        // An empty path means that the panel was left without a file. It counts as a failed save,
        // so the text stays changed and the window open.
        if (path.isEmpty()) return false;
    }
    // With Alt held down, a master user gives a protected text a new password while saving it. No
    // answer or an empty one stops the whole save, and the old password stays.
    if (protected_ && g.master && (QApplication::keyboardModifiers() & Qt::AltModifier)) {
        std::optional<QString> fresh =
            prompter().password(QStringLiteral("Geschützter Text"), QStringLiteral("Neues Passwort des Textes:"));
        if (!fresh || fresh->isEmpty()) return false;
        forgetPassword();
        password_ = *fresh;
        secureWipe(fresh->data(), size_t(fresh->size()) * sizeof(QChar));
    }
    const IoResult written =
        writeEditorFile(path, text(), protected_ ? std::optional<QString>(password_) : std::nullopt);
    if (!written.ok()) {
        showResult(written);
        return false;
    }
    filePath_ = QFileInfo(path).absoluteFilePath();
    setWindowFilePath(filePath_);
    setTitle((protected_ ? QStringLiteral("C ") : QString()) + QFileInfo(path).fileName());
    // With a target the file is only a copy: the record has not got the text yet. The flag stays
    // set so that Take still hands the text over and closing still asks.
    if (!target_) textView_->document()->setModified(false);
    validateToolbar();
    return true;
}

bool ClEditor::saveText(bool toRecord)
{
    // With toRecord false the text goes to the file even where there is a target.
    if (target_ && toRecord) {
        // When the target refuses the text, the modified flag is left set, so the text can still
        // be saved to a file and is not lost without a question.
        if (!target_->takeText(text())) {
            errBox(QStringLiteral("Der Datensatz, zu dem der Text gehört, ist nicht mehr vorhanden.|Sie können den Text "
                                  "mit „Sichern unter …“ in einer Datei sichern."));
            return false;
        }
        textView_->document()->setModified(false);
        return true;
    }
    return saveToFile();
}

bool ClEditor::saveTextAs()
{
    const QString proposed = filePath_.isEmpty() ? title_ : QFileInfo(filePath_).fileName();
    const QString path = saveFilePanel(KEY("LastTextDirectory"), loc(QStringLiteral("Save As...")), proposed,
                                       QStringLiteral("rtf"), QString());
    if (path.isEmpty()) return false;
    // Set before saving so that saveToFile finds a path and does not open a second panel. This way
    // passes by the target, even if there is one.
    filePath_ = path;
    return saveToFile();
}

bool ClEditor::takeEntry()
{
    // Without a file or a record the text has nowhere to go (the keypad's Enter included).
    if (!takeAllowed()) return false;
    // An unchanged text is not written again, but the target still hears textTaken below and the
    // window still closes.
    if (textChanged() && !saveText(true)) return false;
    if (target_) target_->textTaken();
    // The flag has to be clear before close(), since windowShouldClose asks about a changed text.
    textView_->document()->setModified(false);
    close();
    return true;
}

bool ClEditor::windowShouldClose()
{
    // A window that is not visible closes without a question, even with a changed text.
    if (!isVisible() || !textChanged()) return true;
    switch (askBox(loc(QStringLiteral("||Text was changed")), loc(QStringLiteral("Cancel")),
                   loc(QStringLiteral("Don't Save")), loc(QStringLiteral("Save")), BoxAnswer::Last)) {
    case BoxAnswer::First: return false;
    // Clearing the flag gives the changes up, and a further call of this method then answers true
    // without asking again.
    case BoxAnswer::Middle: textView_->document()->setModified(false); return true;
    case BoxAnswer::Last: break;
    }
    return saveText(true);
}

// ---- Editing

void ClEditor::insertPlaceholder(const QString& entry)
{
    const QString placeholder = placeholderInsertText(entry);
    if (placeholder.isEmpty()) return;
    textView_->textCursor().insertText(placeholder);
    textView_->setFocus();
}

void ClEditor::fontPanel()
{
    auto* d = new QFontDialog(textView_->currentFont(), this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(QStringLiteral("Schrift"));
    connect(d, &QFontDialog::fontSelected, this, [this](const QFont& f) {
        QTextCharFormat fmt;
        // Only the properties set explicitly in the chosen font are taken, so the merge leaves the
        // other formatting of a selection alone. Without a selection the format applies to the
        // text typed next.
        fmt.setFont(f, QTextCharFormat::FontPropertiesSpecifiedOnly);
        textView_->mergeCurrentCharFormat(fmt);
    });
    d->show();
}

void ClEditor::colorPanel()
{
    auto* d = new QColorDialog(textView_->textColor(), this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle(QStringLiteral("Farbe"));
    // colorSelected is sent when the dialog is accepted, so Cancel changes nothing.
    connect(d, &QColorDialog::colorSelected, this, [this](const QColor& c) { textView_->setTextColor(c); });
    d->show();
}

void ClEditor::print()
{
    // print() can be called without the toolbar item, and calling an empty std::function would
    // throw.
    if (printer()) printer()(*textView_->document(), this);
}

// ---- Opening windows

namespace {
ClEditor* made(const QString& title)
{
    // The window has no parent and deletes itself on closing; a caller that keeps the pointer must
    // not use it after that.
    auto* e = new ClEditor;
    e->setAttribute(Qt::WA_DeleteOnClose);
    e->setTitle(title);
    return e;
}

void front(ClEditor* e)
{
    newest() = e;
    e->show();
    e->raise();
    e->activateWindow();
}
} // namespace

ClEditor* newTextEditor(const QString& title)
{
    ClEditor* e = made(title);
    front(e);
    return e;
}

ClEditor* openTextEditor(const QString& path)
{
    ClEditor* e = made(QFileInfo(path).fileName());
    if (!e->openEditorText(path)) {
        // This window was never shown and so is never closed; WA_DeleteOnClose would not free it.
        delete e;
        return nullptr;
    }
    front(e);
    return e;
}

ClEditor* openEditorWithString(const RichText& text, const QString& title, std::shared_ptr<EditorTextTarget> target)
{
    ClEditor* e = made(title);
    e->openEditorWithString(text, std::move(target));
    front(e);
    return e;
}

ClEditor* lastEditor() { return newest(); }
