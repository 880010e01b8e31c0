#pragma once

// The article list window is built with the interface "Artikel" at every
// company start (once for the program's run) and answers the person list;
// the program calls it once before the first company starts.
void installArticlesWindows();
