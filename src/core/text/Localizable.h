#pragma once
#include <QString>
#include <vector>

// The "Localizable" table: messages, labels and tool tips by key. Every key the
// program uses has an entry; a German key may have itself as its text.
QString loc(const QString& key);

// One line "key" = "text"; of a table, with its line number (from 1).
struct LocalizableEntry {
    QString key, text;
    int line = 0;
};

// The entries of a table in file order; lines that are neither an entry, a
// "//" comment nor blank are listed in badLines.
std::vector<LocalizableEntry> parseLocalizableTable(const QString& content, std::vector<int>* badLines = nullptr);

// Loads a table into the one behind loc() (used for the built-in table; a test
// may load its own). Returns the number of entries read.
int loadLocalizableTable(const QString& content);
