/*
 * Looks the person up on each call, so a changed name shows at once; an unknown Link gives an
 * empty text.
 */
#include "contacts/functions/PersonDisplayNames.h"

#include "contacts/functions/PersonAddress.h"
#include "contacts/functions/PersonLookups.h"
#include "contacts/store/Persons.h"

QString PersonDisplayNames::displayName(Link person)
{
    std::optional<Dict> p = pers4Link(persons(), person);
    return p ? persAdrName1Disp(*p, 0) : QString();
}
