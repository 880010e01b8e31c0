#pragma once
#include "forms/placeholders/PlaceholderCall.h"

// Reads the position and format arguments after a name of `nameLength` bytes
// into the call (and the X/Y position into tavo.itemX/itemY, centring into
// lay.centred): ",[C|L|R]n" or ",Xmm[,Ymm]", then ",format". Answers the
// number of argument characters; parsing stops at the end of the line.
int parseFieldArgs(PlaceholderCall& call, int nameLength);
// The number right after the name of an in-form setting; the placeholder ends
// at the next ">" (or the line's end).
double parseSettingValue(PlaceholderCall& call, int nameLength);
// Whether the first n bytes are equal after a-z is upper-cased; n is at most 255.
int strncmpNoCase(const char* text, const char* name, int n);
