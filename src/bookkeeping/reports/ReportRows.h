#pragma once
#include <QList>
#include <cstdint>

class Books;

// The row writers of the bookkeeping's reports. Each places its line kinds
// into the layout run that is going on (loadFormat), setting the record
// context before each row; 0, or -1 when a required line is missing (the
// engine has said so) and the report ends there.

// Account reports.
// "#K"; "#D" for every account not deleted of the kind (money or contra
// accounts, hidden and inactive ones too) in record order; "#Z".
int putKontenUebersicht(Books& books, bool money);
// The period's bookings of one money account with its running balance: "#K";
// per booking that takes money out "#D" (or "#B2"), per booking that brings
// money in "#E" (or "#B1"); "#Z"; then a new page.
int putGeldkontoBuchungen(Books& books, int account);
// The period's bookings of one contra account: "#K", "#B" each, "#Z", a new
// page; nothing when the period has none.
int putGegenkontoBuchungen(Books& books, int account);
// The VAT list of income (or expenses): "#K"; "#B1" for a booking on the
// input-VAT account, "#B2" for every other booking with VAT; "#Z".
int putMwstListe(Books& books, bool income);
// The rows of an account report by its tag (1 to 7) over the marked accounts.
int putKontoReport(Books& books, int tag);

// Statements by their code ('GEUe', 'GBil', 'GBus', 'GPrv', 'GGld').
int putStatement(Books& books, uint32_t code);

// The depreciation table: "#K"; "#D" for each entry (table indexes, in the
// order given); "#Z".
int putAfaTabelle(Books& books, const QList<int>& entries);
