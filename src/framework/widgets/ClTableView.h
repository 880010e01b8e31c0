#pragma once
#include "framework/widgets/ListViewOf.h"

#include <QTableView>

// The table of a list window: keys, clicks and context menu as every list
// view has them, and the list font and row height from the settings under
// its autosave name.
class ClTableView : public ListViewOf<QTableView> {
    Q_OBJECT
public:
    explicit ClTableView(QWidget* parent = nullptr);

    // The name under which font and row lines are kept ("<name>Font", "<name>RowLines").
    QString autosaveName;
    int64_t rowLines = 1;

    // Reads the list font and row lines of the settings and applies them.
    void setListFont();
    // A font chosen in the font panel: applied and stored as the list font.
    void changeFont(const QFont& font);

private:
    void applyFont(const QFont& font);
};
