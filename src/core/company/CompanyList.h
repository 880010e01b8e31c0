#pragma once
#include "core/values/Values.h"

#include <QList>
#include <QString>
#include <cstdint>

// The companies of companyState().mandantArray as the company menu and the
// company list show them, and what creating and removing a company takes. Menu items and
// list rows name a company by its Link, never by its place in the list.

struct CompanyMenuItem {
    QString title;
    int64_t link = 0;
    bool current = false;
};

// "! Nur Lesen !" while the data folder is not locked or not writable, else "Funktionen".
QString functionsMenuTitle();
// "Mandant" with fewer than two companies, else the current company's name in angle brackets.
QString companyMenuTitle();
// One item per company in list order.
QList<CompanyMenuItem> companyMenuItems();
// Rebuilds the company menu; log writes every company's name to the protocol.
void fillMandantMenu(bool log);

// The folder of a new company named `name`: a subfolder of the current
// company's data folder, made when missing. The name becomes one folder name
// ("/" becomes "-", no leading dot); the folders the data folder keeps for
// itself and the folders of listed companies are refused. Empty, with the
// message to show, when the folder cannot serve. madeNew tells whether the
// folder was made here (it did not exist before).
QString newCompanyFolder(const QString& name, QString* message, bool* madeNew = nullptr);
// Of the folders made for new companies, removes those that no company of the
// list has (it was not kept) and that are still empty; anything else stays.
void removeUnusedNewCompanyFolders(const QStringList& folders);
// Whether no listed company has that folder already (else the message to show).
bool mayAddCompanyFolder(const QString& folder, QString* message);
// Fills a company entry: "Path" (ending in "/") and "Name" (the folder's name when empty).
void addMandant(Dict& entry, const QString& path, const QString& name);
// Whether the company may leave the list; the current one may not (message shown).
bool mayRemoveCompany(int64_t link);
// The owner names of the current company go to the company with that Link
// at its first start (and to no other).
void takeOverOwnerNames(int64_t link);
