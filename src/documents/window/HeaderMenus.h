#pragma once
#include "core/ui/RecordMenuItem.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <vector>

class Documents;

// The header menus of a document window: what each choice changes in the
// document, and the items the menus show. Every change marks the document
// changed and lays its open window out again (documentWindows().redisplay);
// one that changes the kind or the flags also tells the window (kindChanged).

void changeFakturKind(Documents& docs, int index, int kind);
void setFakturSubStatus(Documents& docs, int index, int64_t tag);
void setFakturFormat(Documents& docs, int index, Link layout);
// The payment method also sets the cash-discount and net flags from it.
void changeFakturZahlart(Documents& docs, int index, Link zahlart);
// The invoice address also takes the address's references and name.
void setFakturRechAdr(Documents& docs, int index, Link address);
void setFakturLiefAdr(Documents& docs, int index, Link address);
// An employee (0: none) also gives the document its "our reference".
void setFakturMitarbeiter(Documents& docs, int index, Link person);
void setFakturLieferzeit(Documents& docs, int index, const QString& title);
// The stored additional text with the Link becomes the document's text below the lines.
void setFakturZusatztext(Documents& docs, int index, Link text);

// The form layouts for the document's kind: "n name" with the letterheads'
// file names, tag the layout's Link, ticked for the document's.
std::vector<RecordMenuItem> formatMenuForDocument(Documents& docs, int index);
// The customer's addresses (delivery addresses with `delivery`), tag the address's Link.
std::vector<RecordMenuItem> rechLiefMenu(Documents& docs, int index, bool delivery);
// All stored additional texts, tag their Link.
std::vector<RecordMenuItem> zusatztextMenu(Documents& docs);
// The delivery times (tag their index) and the sub-states (tag 1 + index, the
// document's ticked; 0 is "no sub-state").
std::vector<RecordMenuItem> lieferzeitMenu(Documents& docs, int index);
std::vector<RecordMenuItem> subStatusMenu(Documents& docs, int index);
