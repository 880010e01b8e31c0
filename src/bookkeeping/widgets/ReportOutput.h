#pragma once
#include <QList>
#include <cstdint>

class Books;
class QWidget;

// The print commands of the bookkeeping's windows. Each lays its report out
// through its form, asks whether to print it or write it to a text file, and
// prints through the preview window or writes the text (UTF-8 with byte-order
// mark). 0 after output or a cancelled question, -1 when the form could not be
// loaded or the save panel was cancelled.

// The account reports, tags 1 to 7, over the marked accounts of the accounts window.
int printKontoReport(Books& books, int tag, QWidget* parent);
// The statements 'GEUe', 'GBil', 'GBus', 'GPrv', 'GGld'.
int printStatement(Books& books, uint32_t code, QWidget* parent);
// The depreciation table of the entries (table indexes, in the list's order).
int printAfaTable(Books& books, const QList<int>& markedShownIndexes, QWidget* parent);
