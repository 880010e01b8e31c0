#pragma once
#include "core/values/Values.h"
#include "framework/widgets/ClListbox.h"

class Persons;
class QComboBox;

// The groups and projects by which the document list filters its documents:
// the person groups (the person store's), chosen with their three-state
// boxes, restricted to one document kind ("FaktGroupFiltFormular": 0 any
// kind, k + 1 kind k) and combined all-or-any ("GroupFiltMode" of the
// documents file). Deleted groups stay as deleted; the order is shared.
class ClProjektBox : public ClListbox {
    Q_OBJECT
public:
    explicit ClProjektBox(Persons& pers, QWidget* parent = nullptr);

    QComboBox* formularPopup = nullptr;

    // Runs the list over the groups; hide: without the kind and mode pop-ups.
    // The exit code: 0 OK, 1 Cancel.
    int64_t openProjektBox(const Array& groups, bool hide);
    // Cancels ("Alle" of the document list's filter).
    void filter_all() override { cancel(); }
    void ok() override;

protected:
    void didAwake() override;
    QStringList toolbarDefaultItemIdentifiers() override;
    QStringList toolbarAllowedItemIdentifiers() override;

private:
    Persons* pers_;
};

// The program's list over the company's person groups, made on first use, and its removal (tests).
ClProjektBox* projektBox();
void resetProjektBox();
