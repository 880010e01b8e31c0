#pragma once
#include "core/values/Values.h"

// The units a company's article list starts with ("EinheitArray"), each {"Name"}:
// "Stk", "Paar", "m", "km", "m²", "m³", "g", "kg", "t", "l", "Std".
Array defaultEinheiten();
