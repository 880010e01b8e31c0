#pragma once

class Documents;

// The stock questions of output and completion. A delivery note or invoice
// (kinds 3, 4) takes its goods out of stock, a purchase order or credit note
// (kinds 8, 9) puts them in; "Später" asks again next time, "Nein" and "Ja"
// answer for good (lager_sub, lager_add). Without stock-kept lines, and while
// serial letters are printed, nothing is asked and the goods move at once.
void askLagerAbziehen(Documents& docs, int index);
void askLagerAddieren(Documents& docs, int index);
