#pragma once
#include <QString>

// Opens a web address from a record in the browser. The text is percent-encoded;
// anything not starting with "http://" or "https://" gets "http://" in front, so
// record text can never open another kind of address. Returns whether it was handed on.
bool openWebsite(const QString& address);
