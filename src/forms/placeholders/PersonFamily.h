#pragma once
#include "forms/placeholders/PlaceholderFamily.h"

// The person placeholders: the customer or supplier of the record context at
// its invoice address (K...), its delivery address (KLIEFER...), the second and
// third person (K2..., K3...) and the employee (KMITARBEITER...). Tried while
// one of the three persons is set.
PlaceholderFamily& personFamily();
