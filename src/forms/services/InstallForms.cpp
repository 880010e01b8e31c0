/*
 * Registers one engine object that lives until program end, so the pointer handed over stays
 * valid.
 */
#include "forms/services/InstallForms.h"

#include "forms/services/FormEngineServices.h"

void installForms()
{
    static FormEngineServices services;
    setFormServices(&services);
}
