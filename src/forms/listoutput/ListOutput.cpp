/*
 * Sends the rows of a list source through one format, either into the form engine's rows or as
 * text into a file. start has to succeed before draw or drawToFile, which rely on the range and
 * flags it sets and on the format it loads. draw walks the rows and puts each entry into the
 * global recordContext, where the placeholders find it, before its lines are placed. Sum and
 * position gather in the global lay, so one output has to finish drawing before another begins.
 */
#include "forms/listoutput/ListOutput.h"

#include "core/access/RecordAccess.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/ShowResult.h"
#include "core/settings/TextFiles.h"
#include "core/state/Globals.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/listoutput/ListFormats.h"
#include "forms/rows/FormRows.h"
#include "framework/neighbours/ListOutputSource.h"

#include <cmath>

namespace {

constexpr int rowKindList = 61;
constexpr int labelFields = 24;
constexpr int labelsPerRow = 3;

int place(const QString& kind, int mode) { return place_row(kind, mode, rowKindList, -1); }

// Clearing first matters for the fields not set here, such as konto or formArtkl: they go back to
// their defaults. In a person list one entry fills all three persons, while a label row sets them
// separately.
void useEntry(const ListOutputEntry& e, bool persons)
{
    clearRecordContext();
    recordContext.pers = e.pers;
    if (persons) recordContext.pers2 = recordContext.pers3 = e.pers;
    recordContext.rechAdrLink = e.rechAdrLink;
    recordContext.liefAdrLink = e.liefAdrLink;
    recordContext.mitarbeiter = e.mitarbeiter;
    recordContext.artkl = e.artkl;
    recordContext.f_pos = e.f_pos;
    recordContext.buch = e.buch;
    recordContext.regel = e.regel;
    recordContext.mwstIdx = e.mwstIdx;
}

} // namespace

bool isCsvPath(const QString& path) { return path.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive); }

ListOutput::ListOutput(ListOutputSource& source, const Dict& format) : source_(source), format_(format) {}

bool ListOutput::start(FormRows& rows, const ListOutputChoice& choice)
{
    const int64_t available = source_.count();
    range_ = choice.range;
    if (range_) {
        von_ = choice.von;
        bis_ = choice.bis;
        // With 20 rows in the list, 5 to 20 passes, while 0 to 3, 6 to 5 and 5 to 21 are refused.
        if (von_ < 1 || von_ > bis_ || bis_ > available) {
            errBox(QStringLiteral("||Falscher Bereich"));
            return false;
        }
    } else {
        // Without a range the whole list is walked and draw leaves out the unmarked rows. An empty
        // list gives 1 to 0, which draw takes as nothing to place.
        von_ = 1;
        bis_ = available;
    }
    // Labels are a person list's; a format that came with the flag to another list prints entries.
    labels_ = dicBool(format_, KEY("3inReihe")) && source_.moduleName() == QLatin1String("Personen");
    // Kept from 0, so that dividing by three gives the full rows to leave free and the remainder
    // the columns.
    startFeld_ = choice.startField - 1;
    if (labels_ && (choice.startField < 1 || choice.startField > labelFields)) {
        errBox(QStringLiteral("Das Blatt hat nur 24 Felder"));
        return false;
    }
    newPage_ = dicBool(format_, KEY("newPageEachEntry"));
    // Set before the format is loaded, and held as a member so that it outlasts this call. On a
    // second start emplace destroys the old guard first, which puts the former zoom back before it
    // is saved again.
    zoom_.emplace(1.0);
    const RichText text = dicAttributedString(format_, KEY("Text"));
    if (loadFormat(rows, QString(), QStringLiteral("Listenausgabe"), -1, &text, false).result < 0) return false;
    // An article's texts go under "#I1", "#I2", ...: none of them is found on another's line.
    setNumberedLineKind(QStringLiteral("#I"));
    return true;
}

int ListOutput::draw()
{
    lay.listSum = lay.listSumNeg = lay.listPos = 0;
    stopped_ = false;
    if (bis_ < von_) {
        place(QStringLiteral("#Z"), missingSkip);
        errBox(QStringLiteral("Bitte Datensätze markieren"));
        return 0;
    }
    int entries = 0;
    bool first = true;
    // von_ and bis_ count from 1, row from 0: the range 3 to 5 visits the rows 2, 3 and 4.
    // placeLabelRow moves row on by itself.
    for (int row = int(von_ - 1); row < int(bis_); ++row) {
        if (!range_ && !source_.isMarked(row)) continue;
        // The head waits for the first row used, so a list without marked rows gets the end line
        // alone. Later entries start a new page where the format asks for it, but not in text
        // output.
        if (first) place(QStringLiteral("#K"), missingSkip);
        else if (newPage_ && !tavo.textOut) newPage();
        ++entries;
        ++lay.listPos;
        const bool placed = labels_ ? placeLabelRow(row, first) : placeEntry(row);
        first = false;
        // The run ends here without its end line; stopped_ tells this 0 from that of an empty
        // choice.
        if (!placed) {
            stopped_ = true;
            clearRecordContext();
            return 0;
        }
    }
    clearRecordContext();
    place(QStringLiteral("#Z"), missingSkip);
    if (entries == 0) errBox(QStringLiteral("Bitte Datensätze markieren"));
    return entries;
}

bool ListOutput::placeEntry(int row)
{
    const ListOutputEntry e = source_.entry(row);
    useEntry(e, source_.moduleName() == QLatin1String("Personen"));
    // "#E" takes the place of "#D" for income where the form has it.
    if (!e.income || place(QStringLiteral("#E"), missingProbe) < 0)
        if (place(QStringLiteral("#D"), missingReport) < 0) return false;
    // Each further address lends its link to the context for one "#A" line. The entry's own link
    // is put back afterwards, because the lines below read the same context.
    for (int64_t link : e.extraAddressLinks) {
        recordContext.rechAdrLink = link;
        place(QStringLiteral("#A"), missingSkip);
    }
    recordContext.rechAdrLink = e.rechAdrLink;
    if (e.info) placeText(*e.info, QStringLiteral("#I"), rowKindList, -1);
    for (const ListOutputEntry::NumberedText& t : e.infoTexts)
        placeText(t.text, QStringLiteral("#I%1").arg(t.number), rowKindList, -1);
    if (e.articleEnd) place(QStringLiteral("#N"), missingSkip);
    // A member passes its text, article and quantity through the globals. The text is emptied
    // after each member, and the entry's article returns after the loop. A form without "#B" shows
    // the members through "#I".
    for (const ListOutputEntry::BundleMember& m : e.bundle) {
        lay.lineText = m.text;
        recordContext.artkl = m.artkl;
        if (m.artkl) lay.articleQty = m.quantity;
        if (place(QStringLiteral("#B"), missingProbe) < 0) place(QStringLiteral("#I"), missingSkip);
        lay.lineText = QString();
    }
    recordContext.artkl = e.artkl;
    // Added last: while the entry's own lines are placed, listSum holds the total of the entries
    // before it, whereas listPos already counts this one.
    lay.listSum += e.sum;
    return true;
}

// One label row of up to three persons; row moves on to the last person used.
bool ListOutput::placeLabelRow(int& row, bool first)
{
    int column = 0;
    if (first) {
        // With linesZoll at 6 an empty label row is 576 / 6 = 96 high. Zero or less counts as 6,
        // which also keeps the division valid.
        const double height = std::round(576.0 / (tavo.linesZoll > 0 ? tavo.linesZoll : 6.0));
        // For start field 8 startFeld_ is 7: two empty rows are added, and the first person goes
        // to column 7 % 3 = 1, the second of its row.
        for (int64_t i = 0; i < startFeld_ / labelsPerRow; ++i) addRow(height, rowKindList, -1);
        column = int(startFeld_ % labelsPerRow);
    }
    std::optional<Dict> persons[labelsPerRow];
    int r = row;
    int last = row;
    for (; column < labelsPerRow && r < int(bis_); ++r) {
        if (!range_ && !source_.isMarked(r)) continue;
        persons[column++] = source_.entry(r).pers;
        last = r;
    }
    // row is draw's loop variable. After the rows 0 to 2 it becomes 2, and the loop goes on at 3;
    // r already stands one past the last row looked at, so handing it back would skip a row.
    // Columns left over stay unset.
    row = last;
    clearRecordContext();
    recordContext.pers = persons[0];
    recordContext.pers2 = persons[1];
    recordContext.pers3 = persons[2];
    return place(QStringLiteral("#D"), missingReport) >= 0;
}

int ListOutput::drawToFile(const QString& path)
{
    int entries = 0;
    QString text;
    {
        // The text is copied out before the scope ends, as the buffer goes with the guard. The
        // engine is then back in its former mode before the file is written or a message shown.
        TextFileOutGuard out(isCsvPath(path));
        entries = draw();
        text = out.text();
    }
    const IoResult written = writeTextFile(text, path, listFormatCodeset(format_));
    if (!written.ok()) {
        showResult(written);
        return -1;
    }
    return entries;
}
