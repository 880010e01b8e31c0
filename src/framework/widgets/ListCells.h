#pragma once
#include "framework/list/ListColumn.h"
#include "framework/store/Link.h"

#include <QColor>
#include <QString>
#include <vector>

// What the table model of a list asks its list window, cell by cell (the
// window answers its module's own columns and falls back to the common ones).
class ListCells {
public:
    virtual ~ListCells() = default;
    virtual const std::vector<ListColumn>& columns() const = 0;
    virtual QString cellText(const ListColumn& column, int row) = 0;
    // Invalid colours leave the view's own.
    virtual QColor cellTextColor(const ListColumn& column, int row) = 0;
    virtual QColor cellBackground(const ListColumn& column, int row) = 0;
    // The state of a check-box column (1, 0, -1), and whether it can be clicked.
    virtual int cellCheckState(const ListColumn& column, int row) = 0;
    virtual bool cellCheckEnabled(const ListColumn& column, int row) = 0;
    // Whether a click may give the check box its mixed state too.
    virtual bool cellCheckTristate(const ListColumn&, int) { return true; }
    virtual bool cellEditable(const ListColumn& column, int row) = 0;
    // A cell was edited or a check box clicked (1, 0, -1).
    virtual void setCellValue(const ListColumn& column, int row, const QVariant& value) = 0;
    // The header of a column was clicked.
    virtual void sortRequested(int column, bool ascending) = 0;
    // Drag reordering: rows may be dragged; the Links of rows; a drop before `row` (-1: at the end).
    virtual bool rowsMovable() const = 0;
    virtual Link linkOfRow(int row) = 0;
    virtual bool acceptDrop(const std::vector<Link>& links, int row) = 0;
    virtual QString dragType() const = 0;
};
