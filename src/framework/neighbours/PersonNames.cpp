/*
 * Gives access to the current PersonNames; the object is not owned, so it must live until
 * replaced.
 */
#include "framework/neighbours/PersonNames.h"

namespace {
class NoPersonNames : public PersonNames {
public:
    QString displayName(Link) override { return QString(); }
};
NoPersonNames inert;
PersonNames* current = &inert;
} // namespace

PersonNames& personNames() { return *current; }
void setPersonNames(PersonNames* names) { current = names ? names : &inert; }
