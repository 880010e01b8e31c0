#pragma once
#include "core/values/RichText.h"
#include "framework/widgets/ClMyWindow.h"

#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

class ClMyTextView;
class EditorTextTarget;
class QMenu;
class QTextDocument;
class QToolBar;
class QToolButton;
class QWidgetAction;
class ToolbarItemSet;

// The text editor: a window of its own for every text it opens. It edits a
// text file (RTF, plain text, or a password-protected text, which it encrypts
// itself), or a text for a caller (a pick list's record, a form layout's text
// of one document kind): "Übernehmen" (also the Enter key of the keypad)
// writes it back and closes the editor. Its texts are read and written by the
// program's RTF codec, so that a text keeps what the window cannot show.
// Files are written through a temporary file and a rename; a file that
// cannot be read opens nothing. Closing a changed text asks whether to save
// it, and a save that fails or is cancelled keeps the window open.
class ClEditor : public ClMyWindow {
    Q_OBJECT
public:
    explicit ClEditor(QWidget* parent = nullptr);
    ~ClEditor() override;

    // ---- Opening
    // The file's text; false (its message shown, or nothing asked but a
    // password that was not given) when it cannot be read.
    bool openEditorText(const QString& path);
    // A text for a caller; without a target the text belongs to nobody and can only go to a file.
    void openEditorWithString(const RichText& text, std::shared_ptr<EditorTextTarget> target);

    // ---- State
    ClMyTextView* textView() const { return textView_; }
    QTextDocument* textStorage() const;
    RichText text() const;
    // The title without the mark of a changed text.
    QString title() const { return title_; }
    void setTitle(const QString& title);
    // The file the text is saved to; empty until it has one.
    QString filePath() const { return filePath_; }
    bool isProtected() const { return protected_; }
    bool textChanged() const;
    // "Übernehmen" needs a file or a record to take the text to.
    bool takeAllowed() const;
    QWidgetAction* toolbarItem(const QString& identifier) const;
    QMenu* placeholderMenu() const { return placeholderMenu_; }

    // ---- Actions; each answers whether the text went where it was to go
    // The text goes to the caller's record (`toRecord`, where there is one) or to its file.
    bool saveText(bool toRecord = true);
    // A save panel; the chosen file becomes the text's file.
    bool saveTextAs();
    // Saves a changed text, lets the caller's window follow and closes the editor.
    bool takeEntry();
    void print();
    // The placeholder of a menu entry replaces the selection.
    void insertPlaceholder(const QString& entry);

    // How the program prints a text (its print panel and settings); without it "Drucken" is disabled.
    using Printer = std::function<void(QTextDocument& document, QWidget* parent)>;
    static void setPrinter(Printer printer);

    bool windowShouldClose() override;

private:
    void buildToolbar();
    void validateToolbar();
    void fontPanel();
    void colorPanel();
    bool saveToFile();
    void forgetPassword();

    ClMyTextView* textView_ = nullptr;
    QToolBar* toolbar_ = nullptr;
    ToolbarItemSet* items_ = nullptr;
    QMenu* actionMenu_ = nullptr;
    QMenu* placeholderMenu_ = nullptr;
    QString title_;
    QString filePath_;
    bool protected_ = false;
    QString password_;
    std::shared_ptr<EditorTextTarget> target_;
};

// The editor windows are made anew for every opening and shown; the last one
// made is lastEditor(). A new, empty text with the title given.
ClEditor* newTextEditor(const QString& title);
// A file's text; none when it cannot be read (its message was shown).
ClEditor* openTextEditor(const QString& path);
// A text for a caller, titled so.
ClEditor* openEditorWithString(const RichText& text, const QString& title, std::shared_ptr<EditorTextTarget> target);
ClEditor* lastEditor();
