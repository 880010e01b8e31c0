#pragma once
#include "core/values/Date.h"
#include "core/values/Dict.h"

#include <QString>
#include <QStringView>
#include <cstdint>

// What the announcement window shows for one record of the feed (the release
// record or the beta record: the packed version in hexadecimal at its start).
struct UpdateAnnouncement {
    bool show = false;       // the window comes to the front
    bool announced = false;  // a newer version is announced
    bool beta = false;       // of the beta record
    bool bugfix = false;
    int64_t version = 0;
    QString updateText;
    QString isfreeText;
    bool noRemindVisible = false, noRemindEnabled = true, noRemindChecked = false;
    bool noBetaVisible = true, noBetaChecked = false;
};

struct AnnouncementContext {
    int64_t progVersion = 0;
    bool betaBuild = false;
    bool automatic = false;  // the daily check, not the user's
    Date now;
};

// Decides what the record announces and, for an announcement, updates the
// machine-local settings in `userDefaults` ("NoRemindThisVersion",
// "LastRemindUpdateDate", "LastAnnouncedVersion", "LastAnnouncedBetaVersion").
// An automatic check shows nothing unless a newer version is there, nor a
// reminder the user stopped less than 30 days ago for a version already
// announced; a bugfix update is always announced.
UpdateAnnouncement decideAnnouncement(QStringView record, bool beta, const AnnouncementContext& context,
                                      Dict& userDefaults);

// The user closed the window with these boxes: remembered with the time.
void rememberUpdateChoice(Dict& userDefaults, bool noRemindThisVersion, bool noShowBetaVersion, const Date& now);
