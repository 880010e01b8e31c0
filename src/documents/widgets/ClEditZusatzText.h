#pragma once
#include "documents/texts/ZusatztextEdit.h"
#include "framework/widgets/ClDialog.h"

class QCheckBox;
class QMenu;
class QToolButton;
class RichTextField;

// The editor of a document's text above or below its lines: the rich text,
// the new-page switch and the company's stored texts to take one from, to
// save the text as one or to edit their list; an RTF or text file can be
// inserted at the selection. It edits a copy (documents/texts/ZusatztextEdit):
// OK writes it into the document, Cancel leaves the document as it was.
// One instance for the program, always modal.
class ClEditZusatzText : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditZusatzText(QWidget* parent = nullptr);

    QCheckBox* newPageCheck = nullptr;
    RichTextField* textView = nullptr;
    QToolButton* zusatztextButton = nullptr;
    QMenu* zusatztextMenu = nullptr;  // the stored texts, then save, edit, insert

    ZusatztextEdit& edit() { return edit_; }

    // Opens on the upper or lower text of document fPos. Unlike the record
    // dialogs it answers true when it was closed with OK: the document changed
    // and is to be laid out again.
    bool openZusatztext(int fPos, bool oben);

    // ---- Actions
    void takeListeZusatztext(Link link);
    void saveListeZusatztext();
    void editListeZusatztext();
    void insertFile();
    void ok() override;

private:
    void fillMenu();
    bool result_ = false;
    ZusatztextEdit edit_;
};

// The program's editor, made on first use, and its removal (tests).
ClEditZusatzText* zusatztextEditor();
void resetZusatztextEditor();
// The editor on document fPos; true after OK (the window lays out again).
bool openZusatztext(int fPos, bool oben);
