#pragma once
#include "framework/widgets/ClListbox.h"

#include <memory>

// The down payments and partial payments of one document: date, amount and
// remark per row, each cell edited in place. Amounts are typed in German form
// and kept in hundredths ("Betrag"); the other columns keep the text typed.
class ClAnzahlungBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnzahlungBox(QWidget* parent = nullptr);
    ~ClAnzahlungBox() override;

    // Shows the list modally on the array under the title; 0 OK, 1 Cancel.
    int64_t openAnzahlungBox(const Array& payments, const QString& title);

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }
    bool shouldEdit(const ListColumn& column, int row) override;
    void setCellValue(const ListColumn& column, int row, const QVariant& value) override;

private:
    class Cells;
    std::unique_ptr<Cells> cells_;
};

// The down payments of document fPos in the program's list, made on first
// use: after OK with a change the document is marked changed. True when the
// document changed and is to be laid out again.
bool openAnzahlung(int fPos);
// The program's list (the tests reach it there) and its removal between cases.
ClAnzahlungBox* anzahlungBox();
void resetAnzahlungBox();
