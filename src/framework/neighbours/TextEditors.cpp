/*
 * Gives access to the current TextEditors through a pointer that is never null; the object is not
 * owned and must live until replaced.
 */
#include "framework/neighbours/TextEditors.h"

namespace {
class InertTextEditors : public TextEditors {
public:
    void openEditorWithString(const RichText&, const QString&, std::shared_ptr<EditorTextTarget>) override {}
};

InertTextEditors inert;
TextEditors* current = &inert;
} // namespace

TextEditors& textEditors() { return *current; }

void setTextEditors(TextEditors* editors) { current = editors ? editors : &inert; }
