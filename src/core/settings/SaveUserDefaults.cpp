/*
 * Copies the program-wide state into the user defaults and then syncs them once. The company list
 * is split into three lists, and g.userDefDic is brought up to date before it is converted and
 * stored.
 */
#include "core/settings/SaveUserDefaults.h"

#include "core/access/RecordAccess.h"
#include "core/state/Globals.h"
#include "core/state/CompanyState.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/settings/VariantValues.h"
#include "core/text/Format.h"
#include "platform/UserDefaults.h"

#include <QFileInfo>
#include <QVariantList>

int saveUserDefaults()
{
    UserDefaults& ud = userDefaults();
    ud.setValue(QStringLiteral("ProgVersion"), QVariant(qlonglong(g.progVersion)));

    // The three lists belong together by index. A company without a usable folder is skipped
    // before the first append, so folder, name and link stay in step.
    QVariantList folders, names, links;
    for (const Value& v : companyState().mandantArray) {
        Dict d = v.toDict();
        QString path = dicString(d, KEY("Path"));
        // The stored form of a folder is its path; it can only be made of an existing folder.
        if (path.isEmpty() || !QFileInfo(path).isDir()) {
            errBox(fmt(QStringLiteral("\"%@\"||Der Ordner existiert nicht."), path));
            continue;
        }
        folders.append(path);
        names.append(dicString(d, KEY("Name")));
        links.append(qlonglong(dicLong(d, KEY("Link"))));
    }
    ud.setValue(QStringLiteral("MandantDataFolder"), folders);
    ud.setValue(QStringLiteral("MandantNameArray"), names);
    ud.setValue(QStringLiteral("MandantLinkArray"), links);

    dicSetLong(g.userDefDic, KEY("LastMandantLink"), companyState().mandantLink);  // 0 removes it
    // loadPrefs compares this with the running version to notice an update. Both entries must be
    // set before the dictionary is converted below.
    dicSetLong(g.userDefDic, KEY("LastProgVersion"), g.progVersion);
    ud.setValue(QStringLiteral("UserDefDic"), valueToVariant(Value(g.userDefDic)));
    // Only a failed sync gives -1; a company left out above still ends with 0.
    if (!ud.sync()) {
        logError(QStringLiteral("Die Programm-Einstellungen konnten nicht gesichert werden"));
        return -1;
    }
    return 0;
}
