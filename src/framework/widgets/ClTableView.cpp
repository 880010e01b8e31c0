/*
 * Sets up the table's look and keeps its font and row height in step; autosaveName must be set
 * before either font call, as both use it as the settings key.
 */
#include "framework/widgets/ClTableView.h"

#include "framework/list/ListFont.h"

#include <QApplication>
#include <QHeaderView>

ClTableView::ClTableView(QWidget* parent) : ListViewOf<QTableView>(parent)
{
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsMovable(true);
    horizontalHeader()->setStretchLastSection(true);
}

void ClTableView::setListFont()
{
    // Read before applyFont, which derives the row height from it.
    rowLines = listRowLines(autosaveName);
    applyFont(listFont(autosaveName, QApplication::font()));
}

void ClTableView::changeFont(const QFont& font)
{
    storeListFont(autosaveName, font);
    applyFont(font);
}

void ClTableView::applyFont(const QFont& font)
{
    setFont(font);
    // The header's own minimum would otherwise keep small rows from getting the computed height.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(listRowHeight(font, rowLines));
    viewport()->update();
}
