#pragma once

class ModuleSet;

// The article module takes the place of the stand-in of "Artikel" in the
// controller's modules, and the record dump writes article types by their
// names; the program calls it once before the first company starts.
void installArticles(ModuleSet& modules);
