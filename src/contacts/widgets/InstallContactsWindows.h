#pragma once

// The person list window is built when the company start loads the
// interface "Person" and registered as "Personen"; the program calls this
// once, after installContacts.
void installContactsWindows();
