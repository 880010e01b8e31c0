#pragma once
#include "framework/list/RecordCells.h"

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>

class ArticleList;

// The article list's own columns (the stored name is also the sort key).
enum class ArticleColumn {
    Pos, FormArtklType, Name, ArtklNr, EK, Preis, VK2, VK3, VK4, VK5, MwstIdx, Bestand, Soll, Verkauft, Auftrag,
    Bestellt, LNr, Gewinn, Umsatz, Gruppe, BestellNr, DataSize, Image, ArtklGebinde
};

// What the article list shows in its own columns. Amounts have two decimals
// and, when the article's currency is not the main one, its symbol;
// quantities are shown in units. Separators and subtotals leave the price and
// stock columns empty. From two text lines per row on (rowLines) the name is
// followed by the first info text. Blue (cyan while the window is drawn dark,
// as darkMode says): the prices of an article that stores net prices, a stock
// below its target.
class ArticleCells final : public RecordCells {
public:
    explicit ArticleCells(const ArticleList& list, std::function<int64_t()> rowLines = {},
                          std::function<bool()> darkMode = {})
        : list_(&list), rowLines_(std::move(rowLines)), darkMode_(std::move(darkMode))
    {
    }
    int columnSlot(const QString& ident) const override;
    QString text(const ListColumn& column, const Dict& article, int row) override;
    QColor textColor(const ListColumn& column, const Dict& article) override;

private:
    const ArticleList* list_;
    std::function<int64_t()> rowLines_;
    std::function<bool()> darkMode_;
};
