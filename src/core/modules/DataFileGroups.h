#pragma once
#include <QString>
#include <QStringList>
#include <vector>

// The four data files of a company, the module that packs each, and the lists
// whose changes make it unsaved. The tick's change test, the saver and the
// quit without saving all read this one table, so no change can escape.
struct DataFileGroup {
    QString fileName;        // "Buchungen", "Personen", "Artikel", "Fakturierung"
    QString moduleName;      // "Buchung", "Person", "Artikel", "Faktur"
    QStringList changeFlags; // the window flags tested and cleared with the file
};

const std::vector<DataFileGroup>& dataFileGroups();
// Every change flag of all four files.
QStringList allDataChangeFlags();
