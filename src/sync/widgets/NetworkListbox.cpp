/*
 * Shows rows supplied by a callback in a table that cannot be edited. fill stores the callback's
 * answer in shown_ and builds the cells through cellText, so the table and the text queries agree
 * on one snapshot until the next fill.
 */
#include "sync/widgets/NetworkListbox.h"

#include "core/text/Format.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

NetworkListbox::NetworkListbox(const QString& modulName, const QStringList& columns, std::function<Array()> rows,
                               QWidget* parent)
    : QWidget(parent, Qt::Window), modulName_(modulName), columns_(columns), rows_(std::move(rows))
{
    setObjectName(modulName);
    auto* layout = new QVBoxLayout(this);
    table_ = new QTableWidget(this);
    table_->setColumnCount(int(columns_.size()));
    table_->setHorizontalHeaderLabels(columns_);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->verticalHeader()->setVisible(false);
    layout->addWidget(table_);
    resize(640, 280);
}

int NetworkListbox::rowCount() const { return shown_.size(); }

QString NetworkListbox::cellText(int row, int column) const
{
    // With 3 rows shown, row 3 answers "row >= 3".
    if (row < 0 || row >= shown_.size()) return fmt(QStringLiteral("row >= %ld"), int64_t(shown_.size()));
    const Dict d = shown_.at(row).toDict();
    if (column < 0 || column >= columns_.size()) return QString();
    const Value v = d.value(Key(columns_.at(column)));
    // Tested before the type of the value, so an Id of 255 reads "FF" and not "255".
    if (columns_.at(column) == QLatin1String("Id")) return fmt(QStringLiteral("%lX"), v.toInt64());
    if (v.isText()) return v.toText();
    if (v.isNumber()) return QString::number(v.toInt64());
    return QString();
}

void NetworkListbox::fill()
{
    shown_ = rows_ ? rows_() : Array();
    // The rows must exist before setItem is called; the table owns the items and deletes those it
    // replaces.
    table_->setRowCount(shown_.size());
    for (int r = 0; r < shown_.size(); ++r)
        for (int c = 0; c < columns_.size(); ++c) table_->setItem(r, c, new QTableWidgetItem(cellText(r, c)));
}

void NetworkListbox::redraw()
{
    // A hidden window is skipped, so it has to be shown before it is redrawn.
    if (isVisible()) fill();
}
