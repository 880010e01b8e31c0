#pragma once
#include "contacts/neighbours/PersonDialogs.h"

#include <QObject>
#include <QPointer>
#include <vector>

class ClEditPerson;
class ClPerson;

// The open person dialogs, one window per person: opening a person whose
// dialog is open brings that window to the front; a new window stands a
// little below and right of the one in front. A closed window goes.
class PersonDialogWindows : public QObject, public PersonDialogs {
    Q_OBJECT
public:
    explicit PersonDialogWindows(ClPerson* list = nullptr);
    ~PersonDialogWindows() override;
    void setList(ClPerson* list) { list_ = list; }

    void open(const Dict& person, int64_t disp, bool newEntry, int64_t ansprech, int64_t faktLink, bool modal) override;
    void close(const Dict& person) override;
    bool isOpen(const Dict& person) override;
    void setPersStatus(const Dict& person, int64_t status) override;
    void setLastBuyDate(const Dict& person, uint16_t day) override;

    // The open dialog of the person, or none.
    ClEditPerson* dialogOf(const Dict& person) const;
    // The dialogs open now, oldest first.
    std::vector<ClEditPerson*> openDialogs() const;

private:
    QPointer<ClPerson> list_;
    std::vector<QPointer<ClEditPerson>> dialogs_;
};
