#pragma once

class ModuleSet;

// The modules of the four data files ("Buchungen", "Personen", "Artikel",
// "Fakturierung") with their tables in file order.
void addDataFileModules(ModuleSet& modules);
