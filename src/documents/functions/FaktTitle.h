#pragma once
#include <QString>

class Documents;

// The title of a document as kind `kind`: "%@ Nr.%ld  F-Nr.%ld an %@" for a
// document with an invoice number of kind 4 to 7 or 9 whose two numbers
// differ, "%@ Nr.%ld an %@" when they are equal, else "%@ %@ an %@" with
// "F-Nr.%ld" or "(Entwurf)"; the addressee is the name of the document's
// invoice address, "? ?" without its person. Empty for no document.
QString faktTitle(Documents& docs, int index, int kind);

// The PDF file of the document as kind `kind` in the PDF folder ("PdfPath"):
// its title with every "/" made "-", and ".pdf". Empty without a PDF folder.
QString faktPdfPath(Documents& docs, int index, int kind);
