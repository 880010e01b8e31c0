#pragma once
#include "core/values/Values.h"

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QTableWidget;

// A read-only list of the network's state, for diagnosis: the open
// connections ("Connection") or the machines found on the network
// ("Bonjour"). Not modal; it shows the rows as they are when it is redrawn.
class NetworkListbox : public QWidget {
    Q_OBJECT
public:
    // columns: the keys of the rows; "Id" is shown in hexadecimal.
    NetworkListbox(const QString& modulName, const QStringList& columns, std::function<Array()> rows,
                   QWidget* parent = nullptr);

    const QString& modulName() const { return modulName_; }
    // The rows read again, when the window is visible.
    void redraw();
    // The cell text of a row's column ("row >= n" past the rows).
    QString cellText(int row, int column) const;
    int rowCount() const;

private:
    void fill();

    QString modulName_;
    QStringList columns_;
    std::function<Array()> rows_;
    Array shown_;
    QTableWidget* table_ = nullptr;
};
