#pragma once
#include "framework/widgets/ClListbox.h"

#include <QPointer>

class ClMandant;

// The list of companies (companyState().mandantArray): names are edited in
// place, "New" makes a company with the company dialog, "Delete" takes one off the list
// (its data folder stays). OK rebuilds the company menu. A company added and
// not kept (Cancel and the close box give the list back as it was) takes the
// folder made for it along, while that is empty.
class ClMandantBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClMandantBox(QWidget* parent = nullptr);

    // The dialog that makes a company of a new entry.
    void setMandantWindow(ClMandant* dialog);
    ClMandant* mandantWindow() const;

    // Shows the list; true when it was closed with OK.
    bool openMandantBox();
    void newEntry() override;
    void deleteEntry() override;
    void ok() override;
    void cancel() override;

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;
    bool shouldEdit(const ListColumn& column, int row) override;

private:
    void editNameOf(int row);

    QPointer<ClMandant> MandantWin;
    QStringList madeFolders_;  // by the company dialog while the list is open
};
