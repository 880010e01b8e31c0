#pragma once
#include "core/values/RichText.h"

#include <QString>
#include <memory>

class EditorTextTarget;

// The text editor as the other subsystems reach it: a new editor window on a
// text for a caller. With a target, "Übernehmen" and "Sichern" write the text
// into its record; without one the text can only be saved to a file. The
// windows library puts the editor in place; until then nothing opens.
class TextEditors {
public:
    virtual ~TextEditors() = default;
    virtual void openEditorWithString(const RichText& text, const QString& title,
                                      std::shared_ptr<EditorTextTarget> target) = 0;
};

TextEditors& textEditors();
void setTextEditors(TextEditors* editors);  // nullptr restores the inert one
