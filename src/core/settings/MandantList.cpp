/*
 * Rebuilds the company list from three parallel arrays in the user defaults and decides which
 * company is opened. loadMandantList sets the order: the machine-local dictionary, the stored
 * companies, the choice, then the default folder if nothing was opened. Entries are identified by
 * their Link, and newMandantLink needs both g.userDefDic and the list filled to give a fresh one.
 * The paths in companyState() are set last, from the chosen entry.
 */
#include "core/settings/MandantList.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/DataFolderPath.h"
#include "core/settings/VariantValues.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QVariantList>
#include <algorithm>

namespace {
Dict mandantEntry(const QString& path, const QString& name, int64_t link)
{
    Dict d;
    dicSetString(d, KEY("Path"), path);
    dicSetString(d, KEY("Name"), name);
    dicSetLong(d, KEY("Link"), link);
    return d;
}

void readStoredCompanies()
{
    CompanyState& company = companyState();
    UserDefaults& ud = userDefaults();
    const QVariantList folders = ud.value(QStringLiteral("MandantDataFolder")).toList();
    const QVariantList names = ud.value(QStringLiteral("MandantNameArray")).toList();
    const QVariantList links = ud.value(QStringLiteral("MandantLinkArray")).toList();
    // The folders lead the loop. The names and links may be shorter: a missing name becomes the
    // folder's own name, a missing link becomes 0 and is numbered below.
    for (qsizetype i = 0; i < folders.size(); ++i) {
        const QString stored = folders[i].toString();
        const QString storedName = i < names.size() ? names[i].toString() : QString();
        // A stored folder that is gone is what a bookmark that no longer resolves was.
        if (stored.isEmpty() || !QFileInfo::exists(stored)) {
            QString shown = storedName.isEmpty() ? QStringLiteral("? ? ?") : storedName;
            errBox(fmt(loc(QStringLiteral("Daten-Ordner für Mandant \"%@\" konnte nicht gefunden werden")), shown));
            continue;
        }
        QString path = folderPathOfStoredFolder(stored);
        if (path.isEmpty()) continue;  // in the trash, or no longer a folder
        bool ok = false;
        int64_t link = i < links.size() ? variantToInt64(links[i], &ok) : 0;
        QString name = storedName;
        // The final "/" has to go first, since fileName() of "/home/a/Firma/" is empty while
        // "/home/a/Firma" gives "Firma".
        if (name.isEmpty()) name = QFileInfo(path.chopped(1)).fileName();
        company.mandantArray.append(mandantEntry(path, name, ok ? link : 0));
    }
    // Missing Links only once all stored ones are known, so that none is given twice.
    for (int i = 0; i < company.mandantArray.size(); ++i) {
        Dict d = company.mandantArray.at(i).toDict();
        // With no counter kept yet, Links 0, 5, 0 become 6, 5, 7. Nothing writes d back into the
        // array, so this relies on toDict() giving access to the entry itself.
        if (dicLong(d, KEY("Link")) == 0) dicSetLong(d, KEY("Link"), newMandantLink());
    }
}

void readUserDefDic()
{
    QVariant stored = userDefaults().value(QStringLiteral("UserDefDic"));
    Value v = variantToValue(stored);
    if (v.isDict()) {
        g.userDefDic = v.toDict().deepCopy();
    } else {
        g.userDefDic = Dict();
        dicSetLong(g.userDefDic, KEY("LastProgVersion"), initialLastProgVersion);
    }
    // LastProgVersion is not raised here, so this branch is taken at each load until the newer
    // version is stored elsewhere. A fresh dictionary takes it too when the program is newer than
    // initialLastProgVersion.
    if (g.progVersion > dicLong(g.userDefDic, KEY("LastProgVersion"))) {
        for (Key k : {KEY("LastVersionCheck"), KEY("NoBetaBox"), KEY("NoShowBetaVersion"), KEY("LastWarnOldOSDate")})
            g.userDefDic.remove(k);
        g.firstRunAfterUpdate = 1;
    }
}

// The default folder as a company; an entry for it already in the list is reused.
void openDefaultFolder()
{
    CompanyState& company = companyState();
    QString path = defaultDataFolder();
    for (int i = 0; i < company.mandantArray.size(); ++i) {
        Dict d = company.mandantArray.at(i).toDict();
        // The comparison is by exact text, which works because both sides come with links resolved
        // and a final "/".
        if (dicString(d, KEY("Path")) == path) {
            company.mandantLink = dicLong(d, KEY("Link"));
            company.dataPath = path;
            return;
        }
    }
    int64_t link = newMandantLink();
    company.mandantArray.append(mandantEntry(path, QStringLiteral("Standard"), link));
    company.mandantLink = link;
    company.dataPath = path;
}
} // namespace

int mandantIndexForLink(int64_t link)
{
    // Link 0 means "no Link", so it must not match an entry still waiting for its number. With
    // duplicate Links the first entry wins.
    if (link == 0) return -1;
    for (int i = 0; i < companyState().mandantArray.size(); ++i)
        if (dicLong(companyState().mandantArray.at(i).toDict(), KEY("Link")) == link) return i;
    return -1;
}

int64_t newMandantLink()
{
    // Companies are known to this machine only, so the counter is the list's
    // highest Link, kept as "Mandant" so that a removed company's Link is not reused.
    int64_t highest = dicLong(g.userDefDic, KEY("Mandant"));
    for (const Value& v : companyState().mandantArray) highest = std::max(highest, dicLong(v.toDict(), KEY("Link")));
    int64_t link = highest + 1;
    // The counter is raised at once, so two calls in a row differ even before the first Link is in
    // the list. With Links 3 and 7 and a kept counter of 9, the next is 10.
    dicSetLong(g.userDefDic, KEY("Mandant"), link);
    return link;
}

void loadMandantList(int index, bool optionKey, int64_t chosenLink)
{
    CompanyState& company = companyState();
    company.mandantArray = Array();
    // The machine-local dictionary first: it holds the counter for new Links.
    readUserDefDic();
    readStoredCompanies();

    bool opened = false;
    const int count = company.mandantArray.size();
    if (count > 0) {
        int chosen = -1;
        // The last used company counts only at program start and only with g.master set. If its
        // Link is no longer in the list, the result is -1 and the next rules decide.
        if (index == -1 && g.master)
            chosen = mandantIndexForLink(dicLong(g.userDefDic, KEY("LastMandantLink")));
        if (chosen < 0 && chosenLink != 0) chosen = mandantIndexForLink(chosenLink);
        // Index -1 becomes the first company, and index 5 in a list of three becomes 2. The count
        // above 0 keeps the upper bound from falling below the lower.
        if (chosen < 0) chosen = std::clamp(index, 0, count - 1);
        company.mandantLink = dicLong(company.mandantArray.at(chosen).toDict(), KEY("Link"));
        // The entry is looked up again by its Link, so the path belongs to the same entry that
        // other lookups by Link find.
        int found = mandantIndexForLink(company.mandantLink);
        QString path = found >= 0 ? dicString(company.mandantArray.at(found).toDict(), KEY("Path")) : QString();
        // With optionKey the Link set above is only provisional, as openDefaultFolder replaces it
        // together with the path.
        if (!path.isEmpty() && !optionKey) {
            company.dataPath = path;
            opened = true;
        }
    }
    if (!opened) openDefaultFolder();

    // Must follow both ways of setting dataPath. The final "/" of dataPath is what separates the
    // file name from the folder.
    company.prefsPath = company.dataPath + QStringLiteral("Preferences");
    logInfo(fmt(QStringLiteral("Mandant: %@"), company.dataPath));
}
