#pragma once
#include "contacts/addressbook/VcardAddressBook.h"
#include "platform/ModalRun.h"

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The people picker: the contacts of the address book in a list that the
// field above filters. For an import several can be chosen ("Importieren"),
// for linking an address one ("Verknüpfen"). Runs modally through the
// prompter; its controls carry the object names "filterField",
// "peoplePickerView", "button" and "cancelButton".
class ClAddressBook : public QDialog, public ModalRun {
    Q_OBJECT
public:
    explicit ClAddressBook(QWidget* parent = nullptr);
    ~ClAddressBook() override;

    // Shows the people and answers the UIDs chosen, none when cancelled.
    std::optional<QStringList> pick(const std::vector<BookPerson>& people, bool several);
    // The import or link mode of the button and the list.
    void set_status(bool several);

    QObject* modalWindow() const override { return const_cast<ClAddressBook*>(this); }
    QString modalName() const override { return QStringLiteral("ClAddressBook"); }
    void closeBox() override { cancel(); }

public slots:
    void buttonPressed();
    void cancel();
    void filter();

protected:
    void done(int result) override;

private:
    void finish(bool accepted);

    QLineEdit* filterField_;
    QTableWidget* view_;
    QPushButton* button_;
    QPushButton* cancelButton_;
    std::optional<QStringList> chosen_;
};

// The picker the address book link shows.
PeoplePicker addressBookPicker();
