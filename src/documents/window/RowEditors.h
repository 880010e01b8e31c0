#pragma once
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class Documents;
class EditorTextTarget;

// The form text a click on a head row opens: the text of the document's kind
// in the form layout the document is laid out with.
struct FormTextToEdit {
    RichText text;
    QString title;  // "<layout> / <kind>"
    Link layout = 0;
    int kind = 0;
};
// None when the document has no layout with an entry for its kind.
std::optional<FormTextToEdit> formTextToEdit(Documents& docs, int fPos);

// Where the editor writes that text: entry `kind` of the layout with the Link
// among the company's layouts of the moment (found again when the text is
// taken), marked changed as the layout list marks it; `taken` runs when the
// editor took the text.
std::shared_ptr<EditorTextTarget> formTextTarget(Documents& docs, Link layout, int kind, std::function<void()> taken);

// Whether the form texts may be edited now: without "FormEditOnlyWithPW", or
// after the master password was given.
bool formTextEditAllowed();

// The members of line `line` after the bundle list closed with OK on a copy
// of them: they become the line's members (an empty list removes the key);
// with "BundleCalcPrice" the line's price, purchase sum and weight are the
// members' sums (made gross with the article's rate for a net document; the
// line's article must exist for that). The document is marked changed.
// False when the line is gone (nothing stored).
bool takeBundleMembers(Documents& docs, int fPos, int64_t line, const Array& members);
