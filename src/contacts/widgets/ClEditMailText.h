#pragma once
#include "core/values/Values.h"
#include "framework/widgets/ClDialog.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QTextEdit;

// The editor of a serial e-mail: name, subject and text with placeholders,
// started from a new template or one chosen in the popup. A template used
// with OK is stored in the list only when it was saved as a template.
class ClEditMailText : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditMailText(QWidget* parent = nullptr);

    QComboBox* mailtextPopup = nullptr;
    QLineEdit* nameField = nullptr;
    QLineEdit* subjectField = nullptr;
    QTextEdit* textView = nullptr;

    // Runs the editor modally on the templates; the edited template, none when cancelled.
    std::optional<Dict> openMailText(const Array& textArray);
    // The template with the Link (a popup item's tag) into the editor, as a copy.
    void takeListeMailText(int64_t link);
    // The pick list of the templates (rename, reorder, delete); the popup follows it.
    void editListeMailText();
    // The editor's content as a new template at the end of the list.
    void saveListeMailText();
    // A text or RTF file at the cursor.
    void insertFile();
    void ok() override;
    void takeEntry() { ok(); }
    void cancel() override;

private:
    void fillPopup();
    void showWorking();
    void takeFields();

    Array textArray_;
    Dict working_;
    bool accepted_ = false;
};

ClEditMailText* editMailText();
void resetEditMailText();
