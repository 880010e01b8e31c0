#pragma once
#include "framework/neighbours/PersonNames.h"

// The names the lists show for persons (the "Mitarbeiter" column): the
// display name of the first address of the person with the Link.
class PersonDisplayNames : public PersonNames {
public:
    QString displayName(Link person) override;
};
