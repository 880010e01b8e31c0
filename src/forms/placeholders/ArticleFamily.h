#pragma once
#include "forms/placeholders/PlaceholderFamily.h"

// The article placeholders (A...) of the record context's article: master
// data, sale price rows, purchase data and suppliers, stock, dimensions and
// the EAN. In a document it is a copy of the line's article carrying the
// line's kind ("FormArtklType"; 1 a text line prints no numbers).
PlaceholderFamily& articleFamily();
