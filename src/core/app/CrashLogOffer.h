#pragma once
#include <QString>

// The offer of the program's own crash reports: at the end of a company's
// start the newest report in the reports folder that was neither sent nor
// declined ("LastCrashLogPath") is offered once; send mails it with the
// protocol to the maker, decline keeps it from being offered again, later
// asks again at the next program start.

// What the user answered, with the text they typed about what happened.
struct CrashLogAnswer {
    enum Kind { Send, DoNotSend, Later };
    Kind kind = Later;
    QString userText;
};

// The crash dialog (ClCrashlog), implemented by the windows library; without
// one every offer is answered "later".
class CrashLogBox {
public:
    virtual ~CrashLogBox() = default;
    virtual CrashLogAnswer openCrashlogBox(const QString& path) = 0;
};
CrashLogBox& crashLogBox();
void setCrashLogBox(CrashLogBox* box);  // nullptr restores the inert one

// The candidate of a reports folder: the greatest name that is a report of the
// program (its name, then "_" or ".", ending in ".crash.log"); empty when none.
QString newestCrashReport(const QString& folder, const QString& programName);

// Looks for a new report in the program's reports folder and offers it; at
// the end of every company start. A report put off ("later") is offered
// again at the next program start, not at a company switch.
void checkNewCrashLog(bool programStart);
// The same for a folder of the caller's choice.
void checkNewCrashLogIn(const QString& folder, bool programStart);
// Carries out the answer for a report: the mail, the counters, the memory.
void answerCrashLog(const QString& path, const CrashLogAnswer& answer);
