#pragma once
#include "framework/widgets/ListViewOf.h"

#include <QTreeView>

// The outline of a list window that shows its records as a tree (the forms):
// the same keys and clicks as the table.
class ClOutlineView : public ListViewOf<QTreeView> {
    Q_OBJECT
public:
    explicit ClOutlineView(QWidget* parent = nullptr) : ListViewOf<QTreeView>(parent) {}
};
