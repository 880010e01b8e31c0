#pragma once
#include <QString>

// The "Localizable" table: messages, labels and tool tips by key. German keys
// are their own texts; the table holds the keys that need another text.
QString loc(const QString& key);

// Loads a table in the form of lines "key" = "text"; (used for the built-in
// table; a test may load its own). Returns the number of entries read.
int loadLocalizableTable(const QString& content);
