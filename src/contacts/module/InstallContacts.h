#pragma once

class ModuleSet;

// The person module takes the place of the stand-in of "Personen" in the
// controller's modules, and the lists learn the names of persons from it; the
// program calls it once before the first company starts.
void installContacts(ModuleSet& modules);
