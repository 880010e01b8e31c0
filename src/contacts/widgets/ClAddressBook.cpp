/*
 * Lets the user pick people from a table and hands back their UIDs. pick fills the table and runs
 * the dialog; the button, a double click, cancelling and closing all lead to finish, which hides
 * the dialog and ends the modal run. The answer travels through chosen_, which has to be set or
 * reset before finish is called, because pick returns it once the run is over.
 */
#include "contacts/widgets/ClAddressBook.h"

#include "platform/Prompter.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

ClAddressBook::ClAddressBook(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AddressBook"));
    setWindowTitle(QStringLiteral("Adressbuch"));
    filterField_ = new QLineEdit(this);
    filterField_->setObjectName(QStringLiteral("filterField"));
    filterField_->setPlaceholderText(QStringLiteral("Suchen"));
    filterField_->setClearButtonEnabled(true);
    connect(filterField_, &QLineEdit::textChanged, this, [this] { filter(); });
    view_ = new QTableWidget(0, 3, this);
    view_->setObjectName(QStringLiteral("peoplePickerView"));
    view_->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Firma"), QStringLiteral("E-Mail")});
    view_->horizontalHeader()->setStretchLastSection(true);
    view_->verticalHeader()->hide();
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setSortingEnabled(true);
    view_->setWordWrap(false);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    connect(view_, &QTableWidget::cellDoubleClicked, this, [this] { buttonPressed(); });
    button_ = new QPushButton(this);
    button_->setObjectName(QStringLiteral("button"));
    cancelButton_ = new QPushButton(QStringLiteral("Abbrechen"), this);
    cancelButton_->setObjectName(QStringLiteral("cancelButton"));
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(cancelButton_, QDialogButtonBox::RejectRole);
    buttons->addButton(button_, QDialogButtonBox::AcceptRole);
    connect(button_, &QPushButton::clicked, this, [this] { buttonPressed(); });
    connect(cancelButton_, &QPushButton::clicked, this, [this] { cancel(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(filterField_);
    layout->addWidget(view_, 1);
    layout->addWidget(buttons);
    resize(640, 460);
}

ClAddressBook::~ClAddressBook()
{
    // Ends a run that is still open while this part of the object still exists.
    if (!modalEnded()) endModal();
}

void ClAddressBook::set_status(bool several)
{
    view_->setSelectionMode(several ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    button_->setText(several ? QStringLiteral("Importieren") : QStringLiteral("Verknüpfen"));
}

std::optional<QStringList> ClAddressBook::pick(const std::vector<BookPerson>& people, bool several)
{
    set_status(several);
    // Drops the answer of an earlier run, so that one dialog object can be used repeatedly.
    chosen_.reset();
    // With sorting on, the table would move a row as soon as its name is set, and the company and
    // e-mail would then land in another person's row.
    view_->setSortingEnabled(false);
    view_->setRowCount(int(people.size()));
    for (int r = 0; r < int(people.size()); ++r) {
        const BookPerson& p = people[size_t(r)];
        auto* name = new QTableWidgetItem(p.name);
        // The UID is stored with the name item and so moves with it when the user sorts by another
        // column.
        name->setData(Qt::UserRole, p.uid);
        view_->setItem(r, 0, name);
        view_->setItem(r, 1, new QTableWidgetItem(p.org));
        view_->setItem(r, 2, new QTableWidgetItem(p.email));
    }
    view_->setSortingEnabled(true);
    view_->sortItems(0);
    view_->resizeColumnToContents(0);
    view_->resizeColumnToContents(1);
    // If an earlier filter text is still there, clearing it triggers filter(), which shows the
    // rows again.
    filterField_->clear();
    filterField_->setFocus();
    setWindowModality(Qt::ApplicationModal);
    beginModal();
    show();
    prompter().runModal(*this);
    return chosen_;
}

void ClAddressBook::filter()
{
    const QString text = filterField_->text().trimmed();
    for (int r = 0; r < view_->rowCount(); ++r) {
        // An empty or blank filter matches each row; otherwise the columns are tried until one
        // contains the text, regardless of case.
        bool match = text.isEmpty();
        for (int c = 0; c < view_->columnCount() && !match; ++c)
            if (const QTableWidgetItem* item = view_->item(r, c)) match = item->text().contains(text, Qt::CaseInsensitive);
        view_->setRowHidden(r, !match);
    }
}

void ClAddressBook::buttonPressed()
{
    QStringList uids;
    // Filtering hides rows but does not deselect them, so a person selected earlier and now hidden
    // is left out of the answer.
    for (const QModelIndex& i : view_->selectionModel()->selectedRows(0))
        if (!view_->isRowHidden(i.row())) uids << view_->item(i.row(), 0)->data(Qt::UserRole).toString();
    if (uids.isEmpty()) return;  // nothing chosen: the picker stays
    chosen_ = uids;
    finish(true);
}

void ClAddressBook::cancel()
{
    chosen_.reset();
    finish(false);
}

void ClAddressBook::finish(bool accepted)
{
    // The qualified call is needed: the overridden done() calls cancel(), which would come back
    // here and discard the choice.
    if (isVisible()) QDialog::done(accepted ? Accepted : Rejected);
    if (!modalEnded()) endModal();
}

void ClAddressBook::done(int result)
{
    // Escape and the close box cancel.
    Q_UNUSED(result);
    // The result code is ignored, so even done(Accepted) from elsewhere counts as cancelling; a
    // real choice goes through buttonPressed.
    cancel();
}

PeoplePicker addressBookPicker()
{
    return [](const std::vector<BookPerson>& people, bool several) {
        // Each call builds its own dialog, so no filter text or selection carries over between two
        // picks.
        ClAddressBook box;
        return box.pick(people, several);
    };
}
