/*
 * Keeps one unowned pointer to the windows in use, never null.
 */
#include "documents/neighbours/DocumentWindows.h"

namespace {
InertDocumentWindows inert;
DocumentWindows* current = &inert;
} // namespace

DocumentWindows& documentWindows() { return *current; }
void setDocumentWindows(DocumentWindows* w) { current = w ? w : &inert; }
