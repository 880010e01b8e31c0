#pragma once
#include "core/values/Values.h"
#include "framework/widgets/ClListbox.h"

// The company's stored additional texts ("ZusatztextArray"), which every
// document can take as its text above or below the lines: renamed,
// reordered and deleted here; new ones are saved from the text editor.
class ClZusatztextListbox : public ClListbox {
    Q_OBJECT
public:
    explicit ClZusatztextListbox(QWidget* parent = nullptr);
    // Opens the list modally; with editLastName the name of the last entry is
    // edited first. True when it was left other than with OK.
    bool openZusatztextBox(bool editLastName);
    // Saves a copy of the text as a new stored text and opens the list for
    // the user to name it.
    void saveText(const RichText& text);

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
};

// The program's list, made on first use, and its removal (tests).
ClZusatztextListbox* zusatztextListbox();
void resetZusatztextListbox();
