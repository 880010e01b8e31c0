#pragma once
#include "framework/list/ListColumn.h"

#include <QColor>
#include <QString>
#include <QVariant>
#include <vector>

// What the table model of a list asks, cell by cell. A list window hands its
// model a cells object of its own (RecordListCells over the module's
// RecordCells); the window itself is no cells object.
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
    virtual bool cellCheckTristate(const ListColumn& column, int row) = 0;
    virtual bool cellEditable(const ListColumn& column, int row) = 0;
    // A cell was edited or a check box clicked (1, 0, -1).
    virtual void setCellValue(const ListColumn& column, int row, const QVariant& value) = 0;
};
