#pragma once

class ModuleSet;

// The document module takes the place of the stand-in of "Fakturierung" in the
// controller's modules; the core and the form engine reach the documents
// through its services from now on. The program calls it once before the
// first company starts.
void installDocuments(ModuleSet& modules);
