/*
 * Supplies the company menu's texts and items from companyState().mandantArray and guards which
 * folders and companies may join or leave that list. A new company's name is reduced to one folder
 * name, checked against reserved and listed folders, and only then is the folder made. The same
 * check later decides the clean-up: a folder that could still be added belongs to nobody and may
 * go. Kept companies must therefore be in the list before the clean-up runs, or their empty
 * folders are removed too.
 */
#include "core/company/CompanyList.h"

#include "core/access/RecordAccess.h"
#include "core/access/PrefAccess.h"
#include "core/files/FilePaths.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/MandantList.h"
#include "core/shell/AppShell.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/text/Format.h"

#include <QDir>
#include <QFileInfo>

namespace {
// Folders a data folder keeps for itself; a company folder there would mix two companies.
bool isDataFolderPart(const QString& folderName)
{
    // Case is ignored, so "pdfs" is refused just like "PDFs".
    for (const char* own : {"PDFs", "Anhänge", "Formate", "Personenbilder", "Artikelbilder"})
        if (folderName.compare(QString::fromUtf8(own), Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString withSlash(const QString& path) { return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/'); }
} // namespace

QString functionsMenuTitle()
{
    return tavo.lockFd < 0 || companyState().noWrite ? QStringLiteral("! Nur Lesen !") : QStringLiteral("Funktionen");
}

QString companyMenuTitle()
{
    CompanyState& company = companyState();
    if (company.mandantArray.size() < 2) return QStringLiteral("Mandant");
    const int i = mandantIndexForLink(company.mandantLink);
    // A Link without a list entry gives a negative index; the title then has no name between its
    // brackets.
    const QString name = i >= 0 ? dicString(company.mandantArray.at(i).toDict(), KEY("Name")) : QString();
    return fmt(QStringLiteral("<%@>"), name);
}

QList<CompanyMenuItem> companyMenuItems()
{
    QList<CompanyMenuItem> items;
    for (const Value& v : companyState().mandantArray) {
        const Dict d = v.toDict();
        const int64_t link = dicLong(d, KEY("Link"));
        items.append({dicString(d, KEY("Name")), link, link == companyState().mandantLink});
    }
    return items;
}

void fillMandantMenu(bool log)
{
    if (log)
        for (const CompanyMenuItem& item : companyMenuItems()) logInfo(fmt(QStringLiteral("Mandant: %@"), item.title));
    appShell().fillMandantMenu();
}

QString newCompanyFolder(const QString& name, QString* message, bool* madeNew)
{
    CompanyState& company = companyState();
    if (madeNew) *madeNew = false;
    // Returns the empty string that means refusal, so each check can leave in one statement;
    // message may be null.
    auto refuse = [message](const QString& text) {
        if (message) *message = text;
        return QString();
    };
    // For example " .. Nord/Süd " becomes ".. Nord/Süd", then ".. Nord-Süd", then " Nord-Süd"
    // without its dots, and the second trim gives "Nord-Süd". A name of dots alone ends up empty
    // and is refused.
    QString folderName = name.trimmed();
    if (folderName.isEmpty()) return refuse(QStringLiteral("||Name des Mandanten fehlt!"));
    // The name is shown as it was typed; only the folder is made of one path component.
    folderName.replace(QLatin1Char('/'), QLatin1Char('-'));
    folderName.remove(QChar(0));
    while (folderName.startsWith(QLatin1Char('.'))) folderName.remove(0, 1);
    folderName = folderName.trimmed();
    if (folderName.isEmpty())
        return refuse(fmt(QStringLiteral("Aus dem Namen „%@“ kann kein Ordnername werden."), name));
    if (isDataFolderPart(folderName))
        return refuse(fmt(QStringLiteral("„%@“ ist ein Ordner der Daten des aktuellen Mandanten.|Bitte wählen Sie "
                                         "einen anderen Namen."),
                          folderName));
    QString listed;
    if (!mayAddCompanyFolder(company.dataPath + folderName, &listed)) return refuse(listed);
    // Must be asked before subFolderPath, which may create the folder; afterwards an old folder
    // and a new one look alike.
    const bool existed = QFileInfo(resolveAlias(company.dataPath + folderName, false)).exists();
    IoResult failure;
    const QString made = subFolderPath(company.dataPath, folderName, true, &failure);
    // What is on disk decides, so a path that is missing or names a plain file is refused as well.
    if (!QFileInfo(made).isDir()) return refuse(failure.failureText());
    if (madeNew) *madeNew = !existed;
    return made;
}

void removeUnusedNewCompanyFolders(const QStringList& folders)
{
    for (const QString& folder : folders) {
        QString inUse;
        // A refusal here means a listed company uses the folder, so it stays; the message is not
        // shown.
        if (!mayAddCompanyFolder(folder, &inUse)) continue;
        // rmdir takes only an empty folder, whatever came into it meanwhile.
        if (QDir().rmdir(folder)) logInfo(fmt(QStringLiteral("Ordner des nicht übernommenen Mandanten entfernt: %@"), folder));
    }
}

bool mayAddCompanyFolder(const QString& folder, QString* message)
{
    // Both sides get the same form before comparing: "/Daten/Nord/../Süd" and "/Daten/Süd/" both
    // become "/Daten/Süd/", and aliases count as their targets.
    const QString path = withSlash(QDir::cleanPath(resolveAlias(folder, false)));
    for (const Value& v : companyState().mandantArray) {
        const Dict d = v.toDict();
        if (withSlash(QDir::cleanPath(resolveAlias(dicString(d, KEY("Path")), false))) != path) continue;
        if (message)
            *message = fmt(QStringLiteral("Der Ordner „%@“ gehört schon zum Mandanten „%@“."),
                           QFileInfo(path.chopped(1)).fileName(), dicString(d, KEY("Name")));
        return false;
    }
    return true;
}

// Changes only these two keys in place; giving the entry a Link and putting it into the list is
// left to the caller.
void addMandant(Dict& entry, const QString& path, const QString& name)
{
    const QString folder = withSlash(path);
    QString shown = name.trimmed();
    // fileName() is empty for a path ending in a slash, so the slash is cut first: "/Daten/Nord/"
    // gives "Nord".
    if (shown.isEmpty()) shown = QFileInfo(folder.chopped(1)).fileName();
    dicSetString(entry, KEY("Path"), folder);
    dicSetString(entry, KEY("Name"), shown);
}

bool mayRemoveCompany(int64_t link)
{
    if (link != companyState().mandantLink) return true;
    errBox(QStringLiteral("Der aktuelle Mandant kann nicht gelöscht werden."));
    return false;
}

void takeOverOwnerNames(int64_t link)
{
    // Read from the settings loaded now, so this has to run before another company's are loaded.
    // iniTavoForMandant hands the names on when the Link matches, then clears them; a second call
    // before that replaces the first.
    tavo.ownerFirma = prefString(KEY("OwnerFirma"));
    tavo.ownerVorname = prefString(KEY("OwnerVorname"));
    tavo.ownerNachname = prefString(KEY("OwnerNachname"));
    tavo.ownerMandantLink = link;
}
