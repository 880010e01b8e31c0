/*
 * Holds the fixed table that ties each data file to its module and to the flags that make it
 * unsaved, and joins those flags into one list in table order. The table is built on first use and
 * handed out by reference, so callers share one copy.
 */
#include "core/modules/DataFileGroups.h"

const std::vector<DataFileGroup>& dataFileGroups()
{
    static const std::vector<DataFileGroup> groups = {
        {QStringLiteral("Buchungen"), QStringLiteral("Buchung"),
         {QStringLiteral("Buchung"), QStringLiteral("Regel"), QStringLiteral("Konto"), QStringLiteral("Profit"),
          QStringLiteral("Afa"), QStringLiteral("Composition")}},
        {QStringLiteral("Personen"), QStringLiteral("Person"),
         {QStringLiteral("Person"), QStringLiteral("PersonGroupBox"), QStringLiteral("ZahlartBox"),
          QStringLiteral("AnredeBox")}},
        {QStringLiteral("Artikel"), QStringLiteral("Artikel"),
         {QStringLiteral("Artikel"), QStringLiteral("ArtklGroupBox")}},
        {QStringLiteral("Fakturierung"), QStringLiteral("Faktur"), {QStringLiteral("Faktur")}},
    };
    return groups;
}

QStringList allDataChangeFlags()
{
    QStringList all;
    for (const DataFileGroup& g : dataFileGroups()) all += g.changeFlags;
    return all;
}
