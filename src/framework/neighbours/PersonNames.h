#pragma once
#include "framework/store/Link.h"

#include <QString>

// What the lists ask of the person store: the display name of a person (its
// first address) by Link, for the "Mitarbeiter" column. The contacts
// subsystem implements it; until then no name is known.
class PersonNames {
public:
    virtual ~PersonNames() = default;
    virtual QString displayName(Link person) = 0;
};

PersonNames& personNames();
void setPersonNames(PersonNames* names);  // nullptr restores the inert one
