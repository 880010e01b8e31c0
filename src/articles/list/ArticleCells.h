#pragma once
#include "core/values/Values.h"

#include <QColor>
#include <QString>
#include <optional>

class ArticleList;

// What a cell of the article list shows for the article columns (the column
// identifier is also the sort key): "Pos", "FormArtklType", "Name", "ArtklNr",
// "EK", "Preis", "VK2".."VK5", "MwstIdx", "Bestand", "Soll", "Verkauft",
// "Auftrag", "Bestellt", "L-Nr", "Gewinn", "Umsatz", "Gruppe", "BestellNr",
// "DataSize", "Image", "ArtklGebinde". Amounts have two decimals and, when the
// article's currency is not the main one, its symbol; quantities are shown in
// units. Separators and subtotals leave the price and stock columns empty.
// None for a column the articles do not have (the common columns answer it).
// rowLines: text lines per row; from 2 on the name is followed by the first info text.
std::optional<QString> articleCellText(const ArticleList& list, const Dict& article, const QString& column,
                                       int64_t rowLines = 1);

// The text colour of an article column: blue (cyan in dark mode) for the
// prices of an article that stores net prices and for a stock below its
// target; invalid for every other cell.
QColor articleCellColor(const Dict& article, const QString& column);
