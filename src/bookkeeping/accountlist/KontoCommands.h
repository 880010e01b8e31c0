#pragma once
#include "framework/store/Link.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class Books;

// The accounts list's commands that change the chart. They take record
// indices of the moment; every change marks the account changed, so that it
// reaches the other machines, and the totals follow where a sum can change.

// The sort code of a column of the list, or -1 for a column the chart does not sort by.
int kontoSortCodeOfColumn(const QString& ident);
// A header sort: kept as "SortKey" and "SortReverse" (the ascending flag) in
// "KontoBaseDic", the direction byte the opposite of ascending, the chart
// sorted. False for a column without a sort code (the order stays).
bool sortKontenByColumn(Books& books, const QString& ident, bool ascending);

// A new account with a new Link, a money account when money; its index or -1.
int newKonto(Books& books, bool money);
// A copy of the account (record and dictionary) with a new Link at the end of the chart; its index or -1.
int duplicateKonto(Books& books, int index);

// Soft-deletes the accounts no booking and no recurring booking uses; the
// pure input-VAT account is never deleted. Answers the messages about the
// accounts that stay, in the order given.
struct KontoDeleteResult {
    int deleted = 0;
    QStringList refusals;
};
KontoDeleteResult deleteKonten(Books& books, const std::vector<int>& indices);
// The bookings and recurring bookings not deleted that name the account (as money or contra account).
int64_t bookingsOfKonto(const Books& books, Link link, bool recurring);

// Queued again for the other machines.
void resendKonten(Books& books, const std::vector<int>& indices);
// The text colour (an invalid colour removes it).
void setKontoColor(Books& books, const std::vector<int>& indices, const QColor& color);
void setKontenInaktiv(Books& books, const std::vector<int>& indices);

// Moves the dragged accounts (by Link, in their order) as one block before
// the account `before` (0: to the end), and numbers the user's order again.
// On a machine in a network the order carrier then names the new order.
// False when nothing could be moved.
bool moveKonten(Books& books, const std::vector<Link>& dragged, Link before);
// The account that carries the chart's order to the other machines (found
// or made): deleted, named "---- Order Tab ----", its "Order" the Links of
// every account in record order, marked changed. Its index, or -1.
int writeKontoOrderCarrier(Books& books);

// The groups the group menu offers for the view kind: title "%02ld %@", group index, colour.
struct KontoGroupItem {
    QString title;
    int groupIndex;
    QColor color;
};
std::vector<KontoGroupItem> kontoGroupItems(const Books& books, bool money);
// The accounts join the group; the pure input-VAT account joins none (true
// when it was among them, for its message). The totals follow.
bool setKontengruppe(Books& books, const std::vector<int>& indices, int groupIndex);
