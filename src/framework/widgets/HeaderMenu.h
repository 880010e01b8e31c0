#pragma once

class ClBase;
class QMenu;

// The context menu of a list's column headers: the application's shared one
// (its two items then act on this list: item 0 "Spalten verwalten …" its
// manageColumns, item 1 "Spaltenfarbe entfernen" its clearColumnColor), or
// one of the list's own while the application has none.
QMenu* headerContextMenu(ClBase* list);
