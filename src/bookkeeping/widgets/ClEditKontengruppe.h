#pragma once
#include "bookkeeping/grouplist/GroupEdit.h"
#include "framework/widgets/ClDialog.h"

#include <QPointer>

class Books;
class ClBase;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The dialog of one account group: name, number, whether it gathers money
// accounts, the remark and the two flags. OK refuses a missing or taken
// number and stores through GroupEdit; Cancel of a new group removes it. Its
// fields carry object names ("bezeichnungField", "gruppenNrField",
// "geldkontengruppeCheck", "bemerkungField", "inaktivCheck", "ignoreCheck").
class ClEditKontengruppe : public ClDialog {
    Q_OBJECT
public:
    explicit ClEditKontengruppe(Books& books, QWidget* parent = nullptr);

    // The list redisplayed after a change (none: nothing to redisplay).
    void setList(ClBase* list) { list_ = list; }
    GroupEdit& edit() { return edit_; }

    // Opens the group at the index modally (row: its row in the list, -1 for
    // none); true when it was left other than with OK.
    bool openKontengruppe(int index, int64_t row, bool newEntry);

    void ok() override;
    void cancel() override;

    QLineEdit* bezeichnungField = nullptr;
    QLineEdit* gruppenNrField = nullptr;
    QCheckBox* geldkontengruppeCheck = nullptr;
    QPlainTextEdit* bemerkungField = nullptr;
    QCheckBox* inaktivCheck = nullptr;
    QCheckBox* ignoreCheck = nullptr;

private:
    void readFields();
    void redisplayList();

    Books& books_;
    GroupEdit edit_;
    QPointer<ClBase> list_;
};
