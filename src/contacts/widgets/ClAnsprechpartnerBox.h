#pragma once
#include "framework/list/RecordCells.h"
#include "framework/widgets/ClListbox.h"

#include <memory>

// The addresses of one person: the invoice address, the delivery address and
// the contact persons. At least two stay, and the first two keep their
// places, so that a contact person never becomes the invoice address.
class ClAnsprechpartnerBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClAnsprechpartnerBox(QWidget* parent = nullptr);

    // Opens the list modally on the person's address array; 0 OK, 1 Cancel.
    int64_t openAnsprechpartnerBox(const Array& addresses);
    void deleteEntry() override;

protected:
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override { return toolbarDefaultItemIdentifiers(); }

private:
    std::unique_ptr<RecordCells> cells_;
};
