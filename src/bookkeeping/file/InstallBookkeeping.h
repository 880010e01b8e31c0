#pragma once

class BuchModule;
class ModuleSet;

// The bookkeeping module takes the place of the stand-in of "Buchungen" in
// the modules, and the core's bookkeeping services answer from its books; the
// program calls it once before the first company starts.
BuchModule& installBookkeeping(ModuleSet& modules);
