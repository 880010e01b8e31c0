/*
 * Turns the lines of a form text into rows of positioned items and, while a text output runs, into
 * lines of characters. loadFormat resets the shared state, loads the form and measures the feet.
 * After that place_row finds the lines of a kind and hands each to placeLine, which appends a row,
 * lets layoutLine fill it and then tests for a page break. A break calls place_row again for feet
 * and heads, so the two recurse. The file's run holds position and prepared text; lay and tavo
 * carry the values shared with the placeholders.
 */
#include "forms/layout/LayoutEngine.h"

#include "core/access/PrefAccess.h"
#include "core/files/FileInfo.h"
#include "core/messages/MessageBoxes.h"
#include "core/messages/Protocol.h"
#include "core/state/Globals.h"
#include "core/text/DisplayPath.h"
#include "core/text/Format.h"
#include "core/ui/FilePanels.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutMessages.h"
#include "forms/layout/RecordContext.h"
#include "forms/measure/TextMeasurer.h"
#include "core/richtext/TextAttributes.h"
#include "forms/placeholders/PlaceholderCall.h"
#include "forms/placeholders/PlaceholderDispatch.h"
#include "forms/text/FormFile.h"
#include "forms/text/LineKinds.h"
#include "forms/text/PreparedFormText.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

struct Run {
    // Belongs to the caller and must outlive the run, as it is not reset when the run is over.
    FormRows* rows = nullptr;
    // Becomes true only when the form text is prepared. rows is set earlier, so a failed load
    // leaves rows without an active run.
    bool active = false;
    PreparedFormText text;
    int page = 0;
    double y = 0;          // points from the top border of the page, zoomed
    double footer = 0;     // height of the carry-over and page feet
    double rowHeight = 0;  // of the row being laid out
    int contentRows = 0;   // rows of the page that are no page rows
    double zoom = 1;
    // Gives every row the fixed pitch, whatever the height of its items.
    bool sameLineDistance = false;
    bool showIntern = false;
    bool rowDiagnostics = false;  // Option with Master: rows show their kind, index and height
    QString numberedStem;         // see setNumberedLineKind
};
Run run;

// A line whose rest does not shrink would be placed forever.
constexpr int maxRepeatsOfALine = 100000;

double settingNumber(const char* key, double def)
{
    const Key k(key);
    return prefHas(k) ? prefDouble(k, def) : def;
}

// Moves y along with the row, so whoever removes a row must take its height off y again. placeLine
// appends with height 0 and leaves the real height to layoutLine.
void appendRow(double height, int rowKind, int64_t rowIndex)
{
    LayoutRow r;
    r.page = run.page;
    r.kind = rowKind;
    r.index = rowIndex;
    r.rowsBefore = run.rows->size();
    r.height = height;
    run.rows->rows.push_back(std::move(r));
    run.y += height;
}

// 12 points at zoom 1 with 6 lines per inch.
double fixedPitch() { return 72.0 * run.zoom / boundedLinesPerInch(tavo.linesZoll); }

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Whether the kind is the run's numbered stem or the stem with a number.
bool isNumberedKind(const QString& kind)
{
    // With the stem "#I", "#I" and "#I12" are numbered kinds and "#Ix" is not. An empty stem turns
    // the rule off.
    if (run.numberedStem.isEmpty() || !kind.startsWith(run.numberedStem)) return false;
    for (qsizetype i = run.numberedStem.size(); i < kind.size(); ++i)
        if (!isAsciiDigit(kind[i])) return false;
    return true;
}

// One number for how far a repeated line has come, compared before and after a placing. 10
// characters left at picture 2 give 79192; no text left gives -7917, which differs from the 2 of
// an empty text.
int pendingProgress()
{
    return (lay.pendingText ? lay.pendingText->length() : -1) * 7919 + int(lay.pictureIdx);
}

} // namespace

int aktPage() { return run.page; }
double aktY() { return run.y; }
double footerHeight() { return run.footer; }
bool layoutRunActive() { return run.active; }
FormRows* layoutRows() { return run.rows; }
const PreparedFormText* layoutText() { return run.active ? &run.text : nullptr; }
void setNumberedLineKind(const QString& stem) { run.numberedStem = stem; }

void layoutGeometryChanged()
{
    if (!run.rows) return;
    // The zoom stays the one the run started with, because the rows placed so far were scaled by
    // it.
    FormGeometry geo = currentFormGeometry();
    geo.zoom = run.zoom;
    run.rows->geometry = geo;
}

LoadFormatResult loadFormat(FormRows& rows, const QString& formPath, const QString& title, int64_t number,
                            const RichText* formText, bool masterOptionKey)
{
    // Must precede everything that writes to lay. The caller's mailTextMode survives the reset and
    // decides below whether the feet are measured.
    resetRunState();
    lay.currencyMode = tavo.euro != 0;
    // Also clears the numbered stem, so setNumberedLineKind has an effect only when called after
    // loadFormat.
    run = Run();
    run.rows = &rows;
    rows.clear();
    clearRecordContext();
    resetLayoutMessages();

    tavo.borderLeft = double(prefLong(KEY("BorderLeft"), 16));
    tavo.borderRight = double(prefLong(KEY("BorderRight"), 16));
    tavo.borderTop = double(prefLong(KEY("BorderTop"), 5));
    tavo.borderBottom = settingNumber("BorderBottom", 20.0);
    tavo.aInfoWidth = 150.0;
    tavo.textLeft = 0;
    const double paperWidth = g.paperWidth > 0 ? g.paperWidth : 595.0;
    const double paperHeight = g.paperHeight > 0 ? g.paperHeight : 842.0;
    // In millimetres: 595 points of paper with borders of 16 on both sides leave about 177.9.
    tavo.textWidth = paperWidth / pointsPerMm - (tavo.borderLeft + tavo.borderRight);
    // In points and without zoom: 842 with borders of 5 and 20 mm leaves about 771. placeLine
    // applies the zoom when it compares.
    tavo.printHeight = paperHeight - (tavo.borderTop + tavo.borderBottom) * pointsPerMm;
    tavo.linesZoll = boundedLinesPerInch(prefDouble(KEY("LinesZoll"), 6.0));
    tavo.itemX = tavo.itemY = -1;
    run.zoom = tavo.formZoom > 0 && std::isfinite(tavo.formZoom) ? tavo.formZoom : 1.0;
    run.sameLineDistance = prefBool(KEY("sameLinedistance"), false);
    run.showIntern = g.master && prefBool(KEY("showFormularIntern"), false);
    run.rowDiagnostics = masterOptionKey;

    LoadFormatResult result;
    if (formText) {
        tavo.attriLayout = formText->deepCopy();
    } else {
        QString path = formPath;
        // An empty file is treated like a missing one.
        if (fileSize(path) <= 0) {
            errBox(fmt(QStringLiteral("%@-Format-Datei %@||\"%@\"||nicht gefunden. Bitte auswählen"), title,
                       number >= 0 ? QString::number(number) : QString(), displayPath(path)));
            const QStringList chosen = openFilesPanel(KEY("LastFormatDirectory"), fmt(QStringLiteral("%@-Format auswählen"), title),
                                                      formFileTypes());
            if (chosen.isEmpty()) {
                // The run stays inactive, so a later place_row answers -1 unless output is
                // suppressed.
                result.result = -1;
                return result;
            }
            path = chosen.first();
            result.chosenPath = path;
        }
        tavo.formatPath = path;
        std::optional<RichText> text = readFormFile(path);
        if (!text) {
            errBox(QStringLiteral("||Format-Datei konnte nicht gelesen werden"));
            result.result = -1;
            return result;
        }
        tavo.attriLayout = *text;
    }
    run.text = PreparedFormText(tavo.attriLayout);
    run.active = true;
    layoutGeometryChanged();

    if (!lay.mailTextMode) {
        // The feet are measured by really placing them on an empty page: y then is their joint
        // height. measuringFooter keeps these rows from breaking the page or reaching the text
        // output. Rows and position are dropped afterwards, so the run begins at the top of page
        // 0. In mail text mode the footer height stays 0.
        lay.measuringFooter = true;
        place_row(linekind::carryFoot(), missingReport, rowKindFrame, -1);
        place_row(linekind::pageFoot(), missingReport, rowKindFrame, -1);
        run.footer = run.y;
        run.y = 0;
        run.page = 0;
        run.contentRows = 0;
        rows.clear();
        lay.measuringFooter = false;
    }
    return result;
}

int place_row(const QString& kind, int missingMode, int rowKind, int64_t rowIndex)
{
    if (lay.suppressOutput) return 0;
    if (!run.active) {
        layoutMessage(QStringLiteral("place_row: tavo.attriLayout == 0"));
        return -1;
    }
    // The reference is used across placeLine, which may call place_row for other kinds, so those
    // lookups must leave this list in place.
    const std::vector<int>& places = run.text.occurrences(kind);
    const QString& s = run.text.plain();
    // A numbered kind is found only where no further digit follows it.
    const bool whole = isNumberedKind(kind);
    auto isPlace = [&](int at) {
        const qsizetype after = at + kind.size();
        return !whole || after >= s.size() || !isAsciiDigit(s[after]);
    };
    size_t next = 0;
    int searchFrom = 0, current = -1, repeats = 0;
    bool placed = false;
    for (;;) {
        // A pending line is placed again from the same spot. On the first pass a place must be
        // looked up even if lay.pending was already set.
        if (!lay.pending || current < 0) {
            while (next < places.size() && (places[next] < searchFrom || !isPlace(places[next]))) ++next;
            if (next >= places.size()) break;
            current = places[next];
        }
        const int contentStart = current + int(kind.size());
        if (contentStart >= s.size()) return 0;  // the kind ends the text
        int contentEnd = run.text.lineEnd(contentStart);
        // The content stops at a comment in the form text. Two slashes without a blank after them
        // remain content.
        const qsizetype comment = s.indexOf(QLatin1String("// "), contentStart);
        if (comment >= 0 && comment < contentEnd) contentEnd = int(comment);
        const int before = pendingProgress();
        const bool wasPending = lay.pending;
        if (placeLine(run.text.text(), contentStart, contentEnd - contentStart, linekind::isPageKind(kind), rowKind, rowIndex) < 0)
            return -1;
        placed = true;
        // The comparison counts only when the line was already a repeat, since the first placing
        // may set pending without changing the number. Giving up drops the rest of the text, so
        // that the loop can move on to the next place.
        if (lay.pending && ((wasPending && pendingProgress() == before) || ++repeats > maxRepeatsOfALine)) {
            logError(fmt(QStringLiteral("place_row: %@-Zeile wird nicht weiter wiederholt, ihr Rest kommt nicht voran"), kind));
            lay.pending = false;
            lay.pendingText.reset();
        }
        // next still points at this place; raising searchFrom beyond it is what makes the search
        // go on.
        if (!lay.pending) searchFrom = current + int(kind.size());
    }
    if (placed) return 0;
    // From here on no line of the kind was found. The order of the tests matters: a probe never
    // shows a message, and page kinds may be absent even under missingReport.
    if (missingMode == missingProbe) return -1;
    // Answers -1 without a message in every mode, missingSkip included.
    if (kind == linekind::articleLine4()) return -1;
    if (missingMode == missingSkip) return 0;
    if (linekind::isPageKind(kind)) return 0;
    // One box a run: a form without its totals would otherwise ask for every missing kind in turn.
    if (!lay.missingKind) layoutMessage(fmt(QStringLiteral("||%@-Zeile im Layout-Format nicht vorhanden"), kind));
    lay.missingKind = true;
    return -1;
}

int placeText(const RichText& text, const QString& kind, int rowKind, int64_t rowIndex)
{
    if (lay.suppressOutput) return 0;
    if (text.isEmpty()) return -1;
    lay.pendingText = text;
    int r = place_row(kind, missingProbe, rowKind, rowIndex);
    if (r < 0 && rowIndex == -1) {
        // Set again because a first call that failed midway may have used up the text. The
        // fallback runs with missingSkip, so a form that lacks this kind too answers 0 with
        // nothing placed.
        lay.pendingText = text;
        r = place_row(linekind::fallbackText(), missingSkip, rowKind, rowIndex);
    }
    return r;
}

// Adds a blank row without testing for a page break. It counts as content, so the next placeLine
// may move its own row to a new page.
void addRow(double height, int rowKind, int64_t rowIndex)
{
    if (!run.rows || lay.textOnly) return;
    appendRow(height, rowKind, rowIndex);
    ++run.contentRows;
}

// Places neither foot nor head; placeLine does that before and after the call. With contentRows at
// 0 the next row stays on the page whatever its height.
void newPage()
{
    ++run.page;
    run.y = 0;
    run.contentRows = 0;
}

int placeLine(const RichText& formText, int start, int length, bool pageRow, int rowKind, int64_t rowIndex)
{
    if (!run.rows) return -1;
    if (lay.textOnly) {
        // A text file has no pages: the row is neither measured nor kept.
        QString buffer;
        // Row index -1 fills the buffer alone, but placeholders are still expanded with their
        // effects on lay.
        layoutLine(formText, start, length, buffer, -1);
        if (tavo.textOut && !lay.measuringFooter && !pageRow) {
            tavo.textOut->append(buffer);
            tavo.textOut->append(QLatin1Char('\n'));
        }
        return 0;
    }
    // Expanding placeholders changes these values, and a row that meets the page end is laid out
    // twice. The copies let the second pass start from the same state.
    const std::optional<RichText> keptOverride = lay.itemOverride;
    const std::optional<RichText> keptPending = lay.pendingText;
    const bool keptPendingFlag = lay.pending;
    const int64_t keptPosNr = lay.posNr;

    // The row must exist before layoutLine runs, which adds items to it by index and sets its
    // height at the end.
    appendRow(0, rowKind, rowIndex);
    QString buffer;
    layoutLine(formText, start, length, buffer, run.rows->size() - 1);

    // A row that reaches the reserved feet moves whole to the next page; the
    // first row of a page stays even when it is taller than the page.
    if (!pageRow && !lay.measuringFooter && run.contentRows > 0
        && run.y >= tavo.printHeight * run.zoom - run.footer) {
        // With a print height of 771, feet of 40 and zoom 1 the limit is 731. A row of 12 starting
        // at 725 reaches 737, so it is removed and y returns to 725, where the feet follow.
        run.y -= run.rows->rows.back().height;
        run.rows->rows.pop_back();
        // Takes back the step of the discarded pass, so the second one starts at the same
        // pictures.
        if (lay.pictureIdx > 0) lay.pictureIdx -= lay.pictureStep;
        // The feet and heads below go through the same placeholders and the same repeat loop. Left
        // in place, the row's own text would be put into them.
        lay.itemOverride.reset();
        lay.pendingText.reset();
        lay.pending = false;
        lay.posNr = keptPosNr;
        // The answer is ignored for carry-over rows, while a failing page foot or head ends the
        // placing with -1.
        if (lay.runningTotal != 0) place_row(linekind::carryFoot(), missingReport, rowKindFrame, -1);
        if (place_row(linekind::pageFoot(), missingReport, rowKindFrame, -1) < 0) return -1;
        newPage();
        if (place_row(linekind::pageHead(), missingReport, rowKindFrame, -1) < 0) return -1;
        if (lay.runningTotal != 0) place_row(linekind::carryHead(), missingReport, rowKindFrame, -1);
        // Put back only after the heads, which may have changed them.
        lay.itemOverride = keptOverride;
        lay.pendingText = keptPending;
        lay.pending = keptPendingFlag;
        lay.posNr = keptPosNr;
        appendRow(0, rowKind, rowIndex);
        buffer.clear();
        // The page limit is not tested a second time, so a row too tall for any page is kept here.
        layoutLine(formText, start, length, buffer, run.rows->size() - 1);
    }
    // Page rows are not counted; otherwise a page head alone would make the first content row
    // break again.
    if (!pageRow) ++run.contentRows;
    // Text output gets the rows of the form, not the heads and feet of pages.
    if (tavo.textOut && !lay.measuringFooter && !pageRow) {
        tavo.textOut->append(buffer);
        tavo.textOut->append(QLatin1Char('\n'));
    }
    return 0;
}

namespace {
// putAtColumn of a piece of text; a null piece only pads.
int putPieceAtColumn(QString& lineBuffer, int column, int length, QStringView text, bool isNull)
{
    column = std::max(column, 0);
    length = std::max(length, 0);
    if (lineBuffer.size() < column + length) {
        // Grows in steps of 64. A buffer of 128 that needs column 120 plus 20 characters lacks 12
        // and becomes 192 long; layoutLine trims the surplus blanks.
        const qsizetype grown = lineBuffer.size() + (column + length - lineBuffer.size() + 63) / 64 * 64;
        lineBuffer.resize(grown, QLatin1Char(' '));
    }
    if (!isNull) {
        // The text cut or filled with blanks to the length, in place.
        QChar* at = lineBuffer.data() + column;
        const qsizetype n = std::min<qsizetype>(text.size(), length);
        std::copy_n(text.data(), n, at);
        std::fill(at + n, at + length, QLatin1Char(' '));
    }
    return column + length;
}
} // namespace

int putAtColumn(QString& lineBuffer, int column, int length, const QString& text)
{
    return putPieceAtColumn(lineBuffer, column, length, text, text.isNull());
}

void placeItem(const RichText& item, ItemType type, int rowIndex, double x, double y)
{
    if (!run.rows || lay.textOnly || rowIndex < 0 || rowIndex >= run.rows->size() || item.isEmpty()) return;
    run.rows->rows[size_t(rowIndex)].items.push_back({type, item, x, y});
    // The tallest item decides: measured heights of 14 and 20 give a row height of 18. The value
    // reaches the row only at the end of layoutLine, so an item placed after that does not make
    // its row taller.
    const double h = textMeasurer().measure(item).height() - 2.0;
    if (h > run.rowHeight) run.rowHeight = h;
}

QString layoutLine(const RichText& formText, int start, int length, QString& lineBuffer, int rowIndex)
{
    run.rowHeight = 0;
    lineBuffer.fill(QLatin1Char(' '), 128);
    std::optional<PreparedFormText> own;
    const PreparedFormText* src = &run.text;
    // Any text other than the run's is prepared for this call alone, and src then points into that
    // local copy.
    if (!run.active || !formText.sameAs(run.text.text())) src = &own.emplace(formText);
    const QString& s = src->plain();
    start = std::clamp(start, 0, int(s.size()));
    const int end = std::clamp(start + std::max(length, 0), start, int(s.size()));
    LayoutRow* row = rowIndex >= 0 && run.rows && rowIndex < run.rows->size() ? &run.rows->rows[size_t(rowIndex)] : nullptr;
    // Tells the placeholders too that there is no row to place items in.
    if (!row) rowIndex = -1;

    if (row && run.rowDiagnostics) {
        RichText diag(fmt(QStringLiteral("kind=%ld idx=%ld Height=%g"), row->kind, row->index, row->height));
        placeItem(diag, ItemType::Flowing, rowIndex, 0, 0);
        // The early return skips the end of the function, so height and y are set here. No
        // placeholder is expanded in this mode.
        row->height = fixedPitch();
        run.y += row->height;
        return QString();
    }

    // p is the position in the form text, c the column where the next flowing piece goes. They
    // drift apart as soon as a value is longer or shorter than its placeholder.
    int p = start, c = 0;
    const int textColumns = int(lay.textColumns);
    bool quoted = false;  // inside a "..." field of the line's literal text
    auto literal = [&](int from, int n) {
        const QStringView piece = QStringView(s).mid(from, n);
        // An odd number of quotes opens or closes a field, while a doubled pair changes nothing.
        // After a piece with three quotes that began outside, the next value stands inside a
        // field.
        if (lay.csvQuoting && piece.count(QLatin1Char('"')) % 2) quoted = !quoted;
        c = putPieceAtColumn(lineBuffer, c + textColumns, n, piece, false);
        if (row) {
            RichText piece = richTextMid(src->text(), from, n);
            if (run.zoom != 1.0) piece = zoomedText(piece, run.zoom);
            placeItem(piece, textColumns ? ItemType::Column : ItemType::Flowing, rowIndex, textColumns, 0);
        }
    };
    while (p < end) {
        qsizetype lt = s.indexOf(QLatin1Char('<'), p);
        if (lt < 0 || lt >= end) lt = end;
        if (lt > p) literal(p, int(lt) - p);
        p = int(lt);
        if (p >= end) break;
        QString value;
        int column = columnFlowing;
        // Answers how many characters of the form text were used up, and gets the row index to
        // place its own items.
        const int used = expandPlaceholder(*src, p, end, rowIndex, value, column);
        if (used == 0) {  // no placeholder: the "<" is text
            c = putAtColumn(lineBuffer, c, 1, QStringLiteral("<"));
            if (row) {
                RichText lt1 = richTextMid(src->text(), p, 1);
                if (run.zoom != 1.0) lt1 = zoomedText(lt1, run.zoom);
                placeItem(lt1, ItemType::Flowing, rowIndex, 0, 0);
            }
            // Only the "<" is consumed, so a placeholder later in the same stretch is still found.
            ++p;
            continue;
        }
        // Inside a field the value 5" is written as 5"", so its quote does not end the field.
        if (quoted && value.contains(QLatin1Char('"'))) value.replace(QLatin1Char('"'), QLatin1String("\"\""));
        const int n = int(value.size());
        // The named columns must be tested before the sign. A column from 0 up is where the value
        // starts; a negative one is where it ends: -40 with 5 characters starts at 35. Values that
        // would start before the line begin at 0.
        if (column == columnFlowing) c = putAtColumn(lineBuffer, c, n, value);
        else if (column == columnRule) c = putAtColumn(lineBuffer, c, 83, QString(83, QLatin1Char('-')));
        else if (column == columnNone) {}
        else if (column >= 0) c = putAtColumn(lineBuffer, column, n, value);
        else c = putAtColumn(lineBuffer, std::max(-column - n, 0), n, value);
        // Never beyond the end of the line's content, which a comment may have shortened.
        p += std::min(used, end - p);
    }
    lay.lineRestText = nullptr;  // it may point into this call's own copy of the text
    int keep = int(lineBuffer.size());
    while (keep > 0 && lineBuffer[keep - 1] == QLatin1Char(' ')) --keep;
    lineBuffer.truncate(keep);

    if (row) {
        // A row without measured items still takes up one line.
        if (run.rowHeight == 0 || run.sameLineDistance) run.rowHeight = fixedPitch();
        row->height = run.rowHeight;
        // y moves only now, by the final height; the break test in placeLine relies on that.
        run.y += run.rowHeight;
        // Added directly and after the height is set, since placeItem would measure it.
        if (run.showIntern)
            row->items.push_back({ItemType::Flowing, RichText(fmt(QStringLiteral("*kind=%ld idx=%ld Height=%g"), row->kind,
                                                                 row->index, row->height)), 0, 0});
    }
    return lineBuffer;
}
