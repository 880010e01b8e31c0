#pragma once

class QMenuBar;

// A menu of the bar with no visible item other than separators is not shown;
// it comes back once one of its items is shown again.
void hideEmptyMenus(QMenuBar* bar);
