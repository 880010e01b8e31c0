#pragma once
#include <QMenu>
#include <functional>
#include <vector>

class Books;

// The menu that puts the marked accounts into an account group: refilled
// each time it opens with the groups of the kind the accounts list shows.
class ClKontoGroupMenu : public QMenu {
    Q_OBJECT
public:
    // marked: the accounts it assigns (record indices); done: after an assignment.
    ClKontoGroupMenu(Books& books, std::function<std::vector<int>()> marked, std::function<void()> done,
                     QWidget* parent = nullptr);

    void menuNeedsUpdate();
    void setKontengruppe(int groupIndex);

private:
    Books& books_;
    std::function<std::vector<int>()> marked_;
    std::function<void()> done_;
};
