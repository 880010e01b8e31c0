#pragma once
#include <QString>

// The folder of the installed resources (help pages, read-me texts, default
// data), ending in "/"; empty when none is found.
QString resourceFolder();
// Opens the installation's help page; shows a message when it is missing.
void openDocumentation();
