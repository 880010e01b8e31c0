/*
 * Turns one feed record into what the announcement window shows, without opening it. The offered
 * version is compared with the running one; who asked, the kind of record and the user's earlier
 * choices then decide the outcome. An announcement also changes the settings, so asking twice is
 * not the same as asking once. The boxes stored by rememberUpdateChoice are what a later automatic
 * decision reads.
 */
#include "core/update/UpdateAnnouncement.h"

#include "core/access/RecordAccess.h"
#include "core/app/VersionText.h"
#include "core/text/Format.h"
#include "core/text/Localizable.h"
#include "core/update/PackedVersion.h"

namespace {
constexpr double remindPauseSeconds = 2'592'000;  // 30 days
}

UpdateAnnouncement decideAnnouncement(QStringView record, bool beta, const AnnouncementContext& context,
                                      Dict& userDefaults)
{
    UpdateAnnouncement a;
    a.beta = beta;
    const std::optional<int64_t> offered = readHexVersion(record);
    // An unreadable record shows nothing and leaves the settings alone, even when the user asked.
    if (!offered) return a;
    const int64_t v = *offered;
    const int64_t p = context.progVersion;
    a.version = v;
    const bool newer = v != 0 && p < v;
    // From 0x02010000 to 0x02010003 the upper half stays 0x0201, so this is a bugfix; 0x02020000
    // is not.
    a.bugfix = newer && !beta && isBugfixUpdate(p, v);
    // Separate keys keep an announced beta from counting as an announced release.
    const Key lastAnnounced = beta ? KEY("LastAnnouncedBetaVersion") : KEY("LastAnnouncedVersion");

    if (!newer) {
        if (context.automatic) return a;
        a.updateText = fmt(loc(QStringLiteral("You are already using the latest version %@")), versionText(v, beta));
    } else {
        if (context.automatic && !a.bugfix && dicBool(userDefaults, KEY("NoRemindThisVersion"))) {
            const Date last = dicDate(userDefaults, KEY("LastRemindUpdateDate"));
            const bool recently = context.now.secondsSince2001 - last.secondsSince2001 < remindPauseSeconds;
            // A version above the last one announced gets through even within the pause.
            if (recently && dicLong(userDefaults, lastAnnounced) >= v) return a;
        }
        // The old stop ends with a new announcement, before noRemindChecked is read below; it
        // holds again only once the user's choice is stored.
        userDefaults.remove(KEY("NoRemindThisVersion"));
        userDefaults.remove(KEY("LastRemindUpdateDate"));
        dicSetLong(userDefaults, lastAnnounced, v);
        a.updateText = fmt(loc(QStringLiteral("New %@version %@ available")),
                           beta ? QStringLiteral("Beta-") : QString(), versionText(v, false));
        if (a.bugfix)
            a.isfreeText = QStringLiteral("Dies ist eine kostenlose Bugfix-Version,\ndie Sie unbedingt installieren "
                                          "sollten,\nda sie Fehler behebt.");
        a.announced = true;
    }
    a.show = true;
    a.noRemindVisible = a.announced && !a.bugfix;
    a.noRemindEnabled = !context.betaBuild;
    a.noRemindChecked = dicBool(userDefaults, KEY("NoRemindThisVersion"));
    a.noBetaVisible = !context.betaBuild;
    a.noBetaChecked = dicBool(userDefaults, KEY("NoShowBetaVersion"));
    return a;
}

void rememberUpdateChoice(Dict& userDefaults, bool noRemindThisVersion, bool noShowBetaVersion, const Date& now)
{
    dicSetBool(userDefaults, KEY("NoRemindThisVersion"), noRemindThisVersion);
    // Stored even with the box clear; the decision looks at the time only when the reminder is
    // stopped.
    userDefaults.set(KEY("LastRemindUpdateDate"), Value(now));
    dicSetBool(userDefaults, KEY("NoShowBetaVersion"), noShowBetaVersion);
}
