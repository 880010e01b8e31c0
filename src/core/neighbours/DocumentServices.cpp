/*
 * Keeps one process-wide pointer to the document services in force; it starts at the inert object
 * and never becomes null.
 */
#include "core/neighbours/DocumentServices.h"

namespace {
InertDocumentServices inert;
DocumentServices* current = &inert;
} // namespace

DocumentServices& documentServices() { return *current; }
void setDocumentServices(DocumentServices* s) { current = s ? s : &inert; }
