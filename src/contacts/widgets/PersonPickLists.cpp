/*
 * Holds the three pick lists in one static struct and builds each on its first request through
 * madeOnce. Every access goes through lists(), which compares the current persons() with the owner
 * noted last. When they differ, the lists built over the old persons are dropped before a new one
 * can be made. References handed out earlier end with their list.
 */
#include "contacts/widgets/PersonPickLists.h"

#include "contacts/store/Persons.h"
#include "contacts/widgets/ClAnredeBox.h"
#include "contacts/widgets/ClAnsprechpartnerBox.h"
#include "contacts/widgets/ClZahlart.h"
#include "contacts/widgets/MadeOnce.h"

#include <memory>

namespace {
struct Lists {
    Persons* owner = nullptr;
    std::unique_ptr<ClZahlart> zahlart;
    std::unique_ptr<ClAnredeBox> anrede;
    std::unique_ptr<ClAnsprechpartnerBox> ansprech;
};

Lists& lists()
{
    static Lists l;
    // The lists stand on the persons of one company.
    if (l.owner != &persons()) {
        l.zahlart.reset();
        l.anrede.reset();
        l.owner = &persons();
    }
    return l;
}
} // namespace

ClZahlart& zahlartBox() { return madeOnce(lists().zahlart, *lists().owner); }
ClAnredeBox& anredeBox() { return madeOnce(lists().anrede, *lists().owner); }
// This list is built without the persons, so a change of owner leaves it standing; only
// resetPersonPickLists drops it.
ClAnsprechpartnerBox& ansprechpartnerBox() { return madeOnce(lists().ansprech); }

void resetPersonPickLists()
{
    Lists& l = lists();
    l.zahlart.reset();
    l.anrede.reset();
    l.ansprech.reset();
    // With no owner noted, the next access takes up the persons() of that moment.
    l.owner = nullptr;
}
