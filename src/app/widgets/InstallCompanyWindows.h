#pragma once

class ClMandantBox;

// The company list and the company dialog, built with the interface
// "MandantBox" the first time the company list is asked for; provides the
// command "mandantAnpassen" of the company menu.
void installCompanyWindows();
// The company list (built on first use).
ClMandantBox* mandantBox();
