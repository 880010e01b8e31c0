/*
 * Turns a report's tag or code into a form and lays it out into rows, with a text copy on request.
 * The three layout functions pick a ReportForm and hand it to layoutReport, which keeps a
 * ReportRun alive while rows are placed. The order matters: start brings the totals up to date and
 * loads the format, the text output is switched on next, and only then do the row writers place
 * their lines. When the run goes out of scope, its destructor clears the record context and its
 * guards are released.
 */
#include "bookkeeping/reports/ReportRun.h"

#include "bookkeeping/Books.h"
#include "bookkeeping/reports/DefaultReportForms.h"
#include "bookkeeping/reports/ReportNames.h"
#include "bookkeeping/reports/ReportRows.h"
#include "core/app/Resources.h"
#include "core/files/AtomicWrite.h"
#include "core/messages/Protocol.h"
#include "core/richtext/RtfWriter.h"
#include "core/settings/TextFiles.h"
#include "core/state/CompanyState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"

#include <QDir>
#include <QFileInfo>

// The name is also the form's file name, so another text here makes the report look for another
// file. An unknown tag gives an empty string, which kontoReportForm takes as "no such report".
QString kontoReportName(int tag)
{
    switch (tag) {
    case KontoReport::geldkontenUebersicht: return QStringLiteral("Geldkonten Übersicht");
    case KontoReport::gegenkontenUebersicht: return QStringLiteral("Gegenkonten Übersicht");
    case KontoReport::buchungenGeldkonten: return QStringLiteral("Buchungen Geldkonten");
    case KontoReport::buchungenGegenkonten: return QStringLiteral("Buchungen Gegenkonten");
    case KontoReport::mwstEinnahmen: return QStringLiteral("Mehrwertsteuer Einnahmen");
    case KontoReport::mwstAusgaben: return QStringLiteral("Mehrwertsteuer Ausgaben");
    case KontoReport::tagesjournal: return QStringLiteral("Tagesjournal");
    default: return QString();
    }
}

QString statementName(uint32_t code)
{
    switch (code) {
    case Statement::einnahmeUeberschuss: return QStringLiteral("Einnahme-Überschuß");
    case Statement::bilanz: return QStringLiteral("Bilanz");
    case Statement::geschaeft: return QStringLiteral("Geschäftsgegenkonten");
    case Statement::privat: return QStringLiteral("Privatgegenkonten");
    case Statement::geld: return QStringLiteral("Geldkonten");
    default: return QString();
    }
}

namespace {
QString formFile(const char* folder, const QString& name)
{
    // No separator is put after dataPath, so it has to end with one. "Konten" and "Tagesjournal"
    // give dataPath followed by "Formate/Konten/Tagesjournal.Form".
    return companyState().dataPath + QStringLiteral("Formate/") + QLatin1String(folder) + QLatin1Char('/') + name
        + QStringLiteral(".Form");
}
} // namespace

std::optional<ReportForm> kontoReportForm(int tag)
{
    const QString name = kontoReportName(tag);
    if (name.isEmpty()) return std::nullopt;
    ReportForm report{name, name, formFile("Konten", name), defaultKontoReportForm(tag)};
    if (tag == KontoReport::tagesjournal) {
        // The installation's own form, where it brings one.
        const QString bundled = resourceFolder().isEmpty() ? QString() : resourceFolder() + QStringLiteral("Tagesjournal.rtf");
        // Only the path changes. As this file exists, ensureReportForm writes nothing for it.
        if (!bundled.isEmpty() && QFileInfo(bundled).isFile()) report.formPath = bundled;
    }
    return report;
}

std::optional<ReportForm> statementForm(uint32_t code)
{
    const QString name = statementName(code);
    if (name.isEmpty()) return std::nullopt;
    return ReportForm{name, name, formFile("Gewinn", name), defaultStatementForm(code)};
}

ReportForm afaTabelleForm()
{
    // Name and title differ here: the title carries ".Form", and that is what start hands to
    // loadFormat.
    return {afaTabelleTitle(), afaTabelleName() + QStringLiteral(".Form"), formFile("Gewinn", afaTabelleName()),
            defaultAfaTabelleForm()};
}

bool ensureReportForm(const ReportForm& report)
{
    // An existing file is left as it is, so a form changed by the user survives. True also comes
    // back when there is no path or no default to write, so it does not prove that the file
    // exists.
    if (report.formPath.isEmpty() || QFileInfo::exists(report.formPath) || report.defaultForm.isEmpty()) return true;
    QDir().mkpath(QFileInfo(report.formPath).absolutePath());
    const IoResult written = writeFileAtomically(report.formPath, writeRtf(report.defaultForm), false);
    if (written.ok()) return true;
    logError(QStringLiteral("Das Format \"%1\" konnte nicht angelegt werden: %2").arg(report.formPath, written.failureText()));
    return false;
}

ReportRun::ReportRun(Books& books) : books_(books), zoom_(1.0) {}

ReportRun::~ReportRun() { clearRecordContext(); }

int ReportRun::start(const ReportForm& report, FormRows& rows)
{
    // Every figure a report prints is one of the period's totals as they are now.
    books_.totals().calcKontoSummen(false);
    // A failed write does not end the start; loadFormat alone decides the result.
    ensureReportForm(report);
    return loadFormat(rows, report.formPath, report.title, -1, nullptr, false).result < 0 ? -1 : 0;
}

void ReportRun::startTextOutput()
{
    // A second call keeps the running output; emplacing again would destroy the guard and with it
    // the text gathered so far.
    if (!text_) text_.emplace();
}

IoResult writeReportText(const QString& text, const QString& path) { return writeTextFile(text, path, 0); }

namespace {
template <class Place>
int layoutReport(Books& books, const std::optional<ReportForm>& report, FormRows& rows, QString* text, Place place)
{
    if (!report) return -1;
    ReportRun run(books);
    if (run.start(*report, rows) < 0) return -1;
    if (text) run.startTextOutput();
    const int result = place();
    // Taken even when place returned -1, so text then holds the lines placed before the row writer
    // stopped. After the two early returns above, text is left untouched.
    if (text) *text = run.text();
    return result;
}
} // namespace

int layoutKontoReport(Books& books, int tag, FormRows& rows, QString* text)
{
    return layoutReport(books, kontoReportForm(tag), rows, text, [&] { return putKontoReport(books, tag); });
}

int layoutStatement(Books& books, uint32_t code, FormRows& rows, QString* text)
{
    return layoutReport(books, statementForm(code), rows, text, [&] { return putStatement(books, code); });
}

int layoutAfaTabelle(Books& books, const QList<int>& entries, FormRows& rows, QString* text)
{
    return layoutReport(books, afaTabelleForm(), rows, text, [&] { return putAfaTabelle(books, entries); });
}
