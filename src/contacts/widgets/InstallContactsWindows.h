#pragma once

// The person list window is built when the company start loads the
// interface "Person" and registered as "Personen", and the person dialogs
// are put in place of the inert ones; the program calls this once, after
// installContacts.
void installContactsWindows();
