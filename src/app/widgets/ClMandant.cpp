/*
 * Turns an entry of the company list into a company with a data folder. openMandant keeps the
 * entry and empties the last result; then ok() makes a folder from the typed name, or
 * chooseFolder() takes an existing one. Both put the path into folder_, close through
 * ClDialog::ok() and pass entry, path and name on. A refusal shows its message and leaves the
 * dialog open.
 */
#include "app/widgets/ClMandant.h"

#include "core/access/RecordAccess.h"
#include "core/company/CompanyList.h"
#include "core/messages/MessageBoxes.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"
#include "core/ui/FilePanels.h"
#include "framework/dialog/DialogExit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QBoxLayout>
#include <utility>

ClMandant::ClMandant(QWidget* parent) : ClDialog(parent)
{
    setModulName(QStringLiteral("MandantDialog"));
    setWindowTitle(QStringLiteral("Neuer Mandant"));
    nameField = new QLineEdit;
    nameField->setMinimumWidth(300);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Name des Mandanten:"), nameField);
    body()->addLayout(form);
    auto* hint = new QLabel(QStringLiteral("„OK“ legt einen neuen Daten-Ordner mit diesem Namen im Ordner des aktuellen "
                                           "Mandanten an."));
    hint->setWordWrap(true);
    body()->addWidget(hint);
    auto* choose = new QPushButton(QStringLiteral("Vorhandenen Ordner wählen …"));
    connect(choose, &QPushButton::clicked, this, [this] { chooseFolder(); });
    buttonRow()->insertWidget(0, choose);
}

DialogAnswer<ClMandant::Folder> ClMandant::openMandant(Dict mandant)
{
    mandant_ = std::move(mandant);
    session().record().clear();
    folder_ = Folder();
    nameField->clear();
    nameField->setFocus();
    const int exit = openDialog(0, true);
    // Hands the folder over and leaves folder_ empty, so no path outlives the run.
    return {exit, std::exchange(folder_, Folder())};
}

void ClMandant::ok()
{
    QString message;
    // An empty path means refusal, with the reason in message.
    const QString path = newCompanyFolder(nameField->text(), &message, &folder_.made);
    if (path.isEmpty()) {
        errBox(message);
        return;  // the dialog stays open
    }
    folder_.path = path;
    // The new company takes the owner over at its first start.
    takeOverOwnerNames(dicLong(mandant_, KEY("Link")));
    ClDialog::ok();
    addMandant();
}

void ClMandant::chooseFolder()
{
    const QString folder =
        folderPanel(KEY("LastFolderDirectory"),
                    fmt(QStringLiteral("Vorhandenen %@-Daten-Ordner auswählen"), companyState().folderName));
    // Nothing was chosen, so the dialog simply goes on.
    if (folder.isEmpty()) return;
    QString listed;
    if (!mayAddCompanyFolder(folder, &listed)) {
        errBox(listed);
        return;
    }
    folder_.path = folder;
    ClDialog::ok();
    addMandant();
}

// The leading :: reaches the free function; without it the member would be looked up and hide it.
void ClMandant::addMandant() { ::addMandant(mandant_, folder_.path, nameField->text()); }
