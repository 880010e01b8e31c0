/*
 * Runs the update check from the request to the windows. checkForUpdates starts a download and
 * marks the request busy; delivered clears the mark and keeps the text or reports the failure.
 * tick has to be called regularly: it starts the daily check and picks up a text that has arrived.
 * handleText then treats the release record, the beta record and the message list in that order,
 * and a message may end the program.
 */
#include "core/update/UpdateCheck.h"

#include "core/access/RecordAccess.h"
#include "core/app/ClTavo.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DayNumbers.h"
#include "core/update/ClParseXML.h"
#include "core/update/FeedDownload.h"
#include "core/update/MakerSettings.h"
#include "core/update/UpdateWindow.h"

#include <QTimer>

namespace {
class InertUpdateWindow : public UpdateWindow {
public:
    void showAnnouncement(const UpdateAnnouncement& a) override { logMessage(fmt(QStringLiteral("Update: %@"), a.updateText)); }
};
InertUpdateWindow inertWindow;
UpdateWindow* currentWindow = &inertWindow;
} // namespace

UpdateWindow& updateWindow() { return *currentWindow; }
void setUpdateWindow(UpdateWindow* w) { currentWindow = w ? w : &inertWindow; }

UpdateCheck& updateCheck()
{
    static UpdateCheck check;
    return check;
}

void checkUpdateCommand() { updateCheck().checkForUpdates(false); }

int UpdateCheck::checkForUpdates(bool automatic)
{
    // Set before the busy test, so a user who asks during an automatic check turns its answer into
    // a requested one. The tick cannot do the reverse, as it asks only when nothing is running.
    request_.automatic = automatic;
    if (request_.busy > 0) return -1;
    FeedDownload* download = feedDownload();
    if (!download) {
        logMessage(QStringLiteral("Check Updates: kein Netz-Zugang eingerichtet"));
        return -1;
    }
    const QUrl url = maker::feedUrl();
    if (!maker::isFetchableFeedUrl(url)) {
        // Goes through delivered so that a refused address is reported like a failed download.
        delivered(false, QString(), fmt(QStringLiteral("die Adresse „%@“ wird nicht abgefragt"), url.toDisplayString()));
        return -1;
    }
    // Marked before the start, so that delivered, whenever it runs, has the last word on it.
    request_.busy = 10000;
    logMessage(QStringLiteral("Check Updates"));
    // The callback keeps a bare this, so the object must outlive the download.
    download->download(url, [this](const FeedDownload::Result& r) { delivered(r.ok, r.text, r.error); });
    return 0;
}

void UpdateCheck::delivered(bool ok, const QString& text, const QString& error)
{
    // Text and busy mark change together, on the main thread; the tick reads them.
    request_.busy = 0;
    if (ok) {
        request_.text = text;
        logMessage(fmt(QStringLiteral("downloadTask: Text = %@"), text));
        return;
    }
    const QString line = fmt(QStringLiteral("Die Suche nach Updates ist fehlgeschlagen: %@"), error);
    // A failed daily check only goes to the log; one the user asked for is reported through
    // errList.
    if (request_.automatic) logError(line);
    else errList(line);
}

void UpdateCheck::tick()
{
    const int64_t today = todayDayNumber();
    if (request_.busy == 0 && dicLong(g.userDefDic, KEY("LastVersionCheck")) != today) {
        // Noted before the check, so a failure is not retried at every tick but on another day.
        dicSetLong(g.userDefDic, KEY("LastVersionCheck"), today);
        checkForUpdates(true);
    }
    // Taken out first: the boxes below run the tick again, which must not see it.
    if (!request_.text) return;
    const QString text = std::move(*request_.text);
    // Moving the text out leaves the optional filled; without the reset the next tick would handle
    // it again.
    request_.text.reset();
    handleText(text);
}

bool UpdateCheck::openUpdateWin(const QString& record, bool beta)
{
    const AnnouncementContext context{g.progVersion, g.betaBuild != 0, request_.automatic,
                                      dateOfDateTime(programClock().now())};
    const UpdateAnnouncement a = decideAnnouncement(record, beta, context, g.userDefDic);
    if (a.show) updateWindow().showAnnouncement(a);
    return a.announced;
}

void UpdateCheck::handleText(const QString& text)
{
    bool announced = false;
    // The text has fixed places: characters 0 to 19 the release, 20 to 39 the beta, the XML from
    // 40 on.
    if (text.size() >= 20) announced = openUpdateWin(text.left(20), false);
    // A beta is considered only when no release was announced; with "NoShowBetaVersion" set, the
    // running program must be a beta build as well.
    const bool betaAllowed = dicBool(g.userDefDic, KEY("NoShowBetaVersion")) ? g.betaBuild && !announced : !announced;
    if (betaAllowed && text.size() >= 40) openUpdateWin(text.mid(20, 20), true);
    if (text.size() < 41) return;

    ClParseXML parser(g.progVersion);
    const ClParseXML::Result result = parser.parseXML(text.mid(40).toUtf8());
    if (!result.error.isEmpty()) logError(fmt(QStringLiteral("Update-Meldungen: %@"), result.error));
    for (const ClParseXML::Message& m : result.messages) {
        // A message without text opens no box but can still end the program.
        if (!m.text.isEmpty()) errBox(m.text);
        if (!m.quit) continue;
        logInfo(QStringLiteral("Update-Meldung: Programm wird beendet"));
        if (quit_) quit_();
        // After the tick, through the controller's quit, which saves first.
        else QTimer::singleShot(0, ClTavo::adr4c(), [] { ClTavo::adr4c()->quit(); });
        // Messages after the one that quits are not shown.
        break;
    }
}
