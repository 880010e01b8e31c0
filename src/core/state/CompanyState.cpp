/*
 * Holds the one company state, built at the first call.
 */
#include "core/state/CompanyState.h"

CompanyState& companyState()
{
    static CompanyState state;
    return state;
}
