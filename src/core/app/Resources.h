#pragma once
#include <QString>

// The folder of the installed resources (help pages, read-me texts, default
// data), ending in "/"; empty when none is found.
QString resourceFolder();
// The installation's help page; empty when it is missing.
QString documentationPage();
// Opens the installation's help page; shows a message when it is missing.
void openDocumentation();
