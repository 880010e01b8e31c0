#pragma once
#include "core/values/RichText.h"

#include <QStringList>

class PreparedFormText;

// Expands the placeholder at `pos` (a "<") of a line ending at lineEnd: tries
// the families in their order, makes the item (the value in the attributes of
// the "<", or the item a family prepared), zooms it and places it in row
// rowIndex when that is >= 0. Answers the characters consumed, 0 when no
// family knows the name (the "<" is then literal text); value and column are
// the plain text and the column argument.
int expandPlaceholder(const PreparedFormText& text, int pos, int lineEnd, int rowIndex, QString& value, int& column);

// A copy of the text with every font and attachment scaled by the factor; runs
// without a font get the default font, scaled.
RichText zoomedText(const RichText& text, double factor);

// Names that can never be reached: a name of a family tried earlier (or tried
// earlier in the same family) begins them. Each entry reads "SEITE hides SEITEN".
QStringList shadowedPlaceholderNames();
