/*
 * Turns RTF bytes into a RichText in a single forward pass. The reader keeps a stack with one
 * state per open brace group: an opening brace copies the enclosing state, control words change
 * the top one, and a closing brace drops it, which restores the earlier format. Text bytes are
 * decoded by the code page of the current font or document and go, depending on the group's
 * destination, into the output, a font name or a field instruction. Characters of equal format are
 * gathered into one run, and font and colour numbers are looked up only when that run is written
 * out, so the tables have to come before the text that uses them. The first error ends the
 * reading, and no partial text is returned.
 */
#include "core/richtext/RtfReader.h"

#include "core/richtext/CodePage.h"
#include "core/richtext/FontNames.h"
#include "core/richtext/TextAttributes.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// The limits bound what a file can make the reader store. Numbers beyond a range are clamped and
// surplus table entries dropped, while too many tab stops end the reading with an error.
constexpr int maxTableEntries = 32767;
constexpr int maxNameLength = 256;
constexpr int maxTabStops = 256;
constexpr double maxFontSize = 1638.0;   // points
constexpr double maxLength = 31680.0;    // points (11 m), for indents and tabs
constexpr double maxLineHeightMultiple = 100.0;

// Where the text of a group goes. A nested group starts with its parent's destination, so
// everything inside a skipped group is skipped too.
enum class Dest { Text, FontTable, ColorTable, FieldInstruction, Skip };

// The character format as the file states it, with fonts and colours still as table numbers. It is
// compared for each character put, and attributesOf turns it into attributes once per run.
struct CharState {
    int font = -1;           // number in the font table; -1 the default
    // Thousandths of a point, so that both size words fit an integer: "\fs25" gives 12500 and
    // "\fsmilli12500" the same.
    int milliPoints = 12000; // the size
    bool bold = false, italic = false;
    int underline = 0, strike = 0;
    // Indices in the colour table; 0 automatic.
    int color = 0, background = 0, underlineColor = 0, strikeColor = 0;
    int superscript = 0;
    int baselineHalfPoints = 0;
    QString link;
    friend bool operator==(const CharState&, const CharState&) = default;
};

// All that a closing brace has to restore. State that must outlast a group, such as the tables and
// the pending run, belongs in Reader instead.
struct Group {
    Dest dest = Dest::Text;
    CharState chars;
    ParagraphFormat para;
    TabStop pendingTab;      // the kind of the next "\tx"
    int ucSkip = 1;
    bool isField = false;
    bool picture = false;    // a skipped picture or attachment
    QString fieldLink;       // of a field group, once its instruction is read
    // The raw numbers are kept because the first line's indent is the sum of both, and the two
    // words may come in either order.
    int leftIndent = 0, firstIndent = 0;  // twips, as the file gives them
    int lineHeight = 0;      // "\slN": twips, or 240ths of a line with lineMultiple
    bool lineMultiple = false;
};

// An entry of the font table. With both pointers null the text falls back to the document's code
// page.
struct Font {
    QString name;
    const CodePage* page = nullptr;
    const char* doubleByte = nullptr;  // the converter of a double-byte page
};

class Reader {
public:
    explicit Reader(const QByteArray& data) : d_(data), n_(data.size()) {}

    // Gives the text, or nullopt with the message in errorText, which may be null. On success
    // errorText is cleared.
    std::optional<RichText> run(QString* errorText)
    {
        if (!parse()) {
            if (errorText) *errorText = error_;
            return std::nullopt;
        }
        // The last run is still pending, since a run is otherwise written only when the next one
        // begins.
        flush();
        if (errorText) errorText->clear();
        return out_;
    }

private:
    bool fail(const char* why)
    {
        // Only the first message is kept, so the cause is not hidden by a later failure.
        if (error_.isEmpty()) error_ = QString::fromUtf8(why);
        return false;
    }

    Group& top() { return stack_.back(); }
    const Group& top() const { return stack_.back(); }

    bool parse()
    {
        if (n_ > maxRtfBytes) return fail("RTF-Datei ist zu groß");
        if (!looksLikeRtf(d_)) return fail("Keine RTF-Datei");
        stack_.reserve(32);
        while (p_ < n_) {
            const char c = d_[p_];
            if (c == '{') {
                ++p_;
                if (!push()) return false;
            } else if (c == '}') {
                ++p_;
                if (!pop()) return false;
                // Bytes after the outermost group are not read. Running out of data before this
                // point counts as a truncated file.
                if (stack_.empty()) return true;  // the document's group is closed
            } else if (c == '\\') {
                ++p_;
                if (!control()) return false;
            } else if (c == '\r' || c == '\n') {
                // Bare line ends only wrap the source and are no text; paragraphs come from "\par"
                // or from a backslash before the line end.
                ++p_;
            } else {
                ++p_;
                if (stack_.empty()) return fail("RTF-Datei beginnt nicht mit einer Gruppe");
                textByte(uint8_t(c), false);
            }
            if (!error_.isEmpty()) return false;
        }
        return fail("RTF-Datei ist unvollständig");
    }

    bool push()
    {
        if (int(stack_.size()) >= maxRtfDepth) return fail("RTF-Datei ist zu tief verschachtelt");
        // A waiting lead byte belongs to the enclosing group, so it is put out before the new
        // group becomes the top.
        finishBytes();
        afterPicture_ = false;
        if (stack_.empty()) {
            stack_.push_back(Group());
        } else {
            Group g = top();
            // The copied fieldLink is kept on purpose: the result group of a field gets its link
            // through this copy.
            g.isField = false;
            stack_.push_back(std::move(g));
        }
        skipNext_ = 0;
        return true;
    }

    bool pop()
    {
        if (stack_.empty()) return fail("RTF-Datei hat eine schließende Klammer zu viel");
        // This has to happen before the group leaves the stack, because put takes format and
        // destination from the top.
        finishBytes();
        Group closing = std::move(stack_.back());
        stack_.pop_back();
        // Closes an entry that had no ";". After a ";" the font number is already -1 and the call
        // adds nothing.
        if (closing.dest == Dest::FontTable) endFontEntry(closing);
        // The link goes to the parent. With nested groups inside the instruction it is handed up
        // one level at each closing brace until the field group has it, and instruction_ is not
        // cleared in between.
        if (closing.dest == Dest::FieldInstruction && !stack_.empty()) top().fieldLink = hyperlinkOf(instruction_);
        // The Mac writes the character that stands for an attachment after its group.
        if (closing.dest == Dest::Skip && closing.picture) afterPicture_ = true;
        skipNext_ = 0;
        return true;
    }

    // ---- control words and symbols
    bool control()
    {
        if (p_ >= n_) return fail("RTF-Datei ist unvollständig");
        const char c = d_[p_];
        // A backslash before anything but a letter is a symbol of one character, which takes no
        // number and swallows no space.
        if (!std::isalpha(uchar(c))) {
            ++p_;
            return symbol(c);
        }
        const qsizetype start = p_;
        while (p_ < n_ && std::isalpha(uchar(d_[p_])) && p_ - start < 32) ++p_;
        const QByteArray word = d_.mid(start, p_ - start);
        bool hasParam = false;
        int64_t param = 0;
        if (p_ < n_ && (d_[p_] == '-' || std::isdigit(uchar(d_[p_])))) {
            bool negative = d_[p_] == '-';
            if (negative) ++p_;
            const qsizetype digits = p_;
            while (p_ < n_ && std::isdigit(uchar(d_[p_]))) {
                // At most ten digits are read, so param cannot overflow its 64 bits before the
                // range check below.
                if (p_ - digits >= 10) return fail("RTF-Datei enthält eine zu große Zahl");
                param = param * 10 + (d_[p_] - '0');
                ++p_;
            }
            if (p_ == digits) return fail("RTF-Datei enthält ein ungültiges Steuerwort");
            // The limit applies before the sign, so the smallest value is -2147483647 and negating
            // a parameter later stays within an int.
            if (param > std::numeric_limits<int32_t>::max()) return fail("RTF-Datei enthält eine zu große Zahl");
            if (negative) param = -param;
            hasParam = true;
        }
        // One space ends the word and is part of it; a second one is text: "\b  x" gives " x" in
        // bold.
        if (p_ < n_ && d_[p_] == ' ') ++p_;
        if (stack_.empty()) return fail("RTF-Datei beginnt nicht mit einer Gruppe");
        return controlWord(word, hasParam, int(param));
    }

    bool symbol(char c)
    {
        if (stack_.empty()) return fail("RTF-Datei beginnt nicht mit einer Gruppe");
        switch (c) {
        case '\\': case '{': case '}': textByte(uint8_t(c), false); return true;
        case '\'': {
            // p_ is already past the quote, so both hex digits have to lie before the end of the
            // data.
            if (p_ + 2 > n_) return fail("RTF-Datei ist unvollständig");
            bool ok = false;
            const int v = d_.mid(p_, 2).toInt(&ok, 16);
            p_ += 2;
            if (!ok) return fail("RTF-Datei enthält ein ungültiges Zeichen");
            textByte(uint8_t(v), true);
            return true;
        }
        case '~': unicodeChar(0x00A0); return true;
        case '_': unicodeChar(0x2011); return true;
        case '-': unicodeChar(0x00AD); return true;
        // A backslash before a line end is a paragraph break. For CR LF the CR gives the break and
        // the LF is then ignored as a bare line end, so there is one break, not two.
        case '\n': case '\r': unicodeChar(u'\n'); return true;
        // Remembered for the next control word, which controlWord then treats as a skippable
        // destination.
        case '*': starred_ = true; return true;
        default: return true;  // "\:", "\|" and the like
        }
    }

    bool controlWord(const QByteArray& w, bool hasParam, int v)
    {
        const bool starred = starred_;
        // Cleared at once, so that the star counts for this word alone.
        starred_ = false;
        // An unfinished lead byte is put out before the word changes the format, so it keeps the
        // format it was written in.
        finishBytes();
        afterPicture_ = false;
        Group& g = top();
        // For switches a missing number means on: "\b" and "\b1" set bold, "\b0" clears it.
        const int on = hasParam ? v : 1;
        // Handled even in skipped groups, because the raw bytes that follow may hold braces and
        // backslashes that would upset the group structure.
        if (w == "bin") return skipBinary(hasParam ? v : 0);
        if (g.dest == Dest::Skip) return true;
        // Destinations first: they decide what the group's text is.
        if (w == "fldinst") { g.dest = Dest::FieldInstruction; instruction_.clear(); return true; }
        if (starred || isSkippedDestination(w)) {
            g.dest = Dest::Skip;
            g.picture = isPicture(w);
            return true;
        }
        if (w == "fonttbl") { g.dest = Dest::FontTable; return true; }
        if (w == "colortbl") { g.dest = Dest::ColorTable; colorEntry_ = {-1, -1, -1}; return true; }
        if (w == "field") { g.isField = true; return true; }
        // The link becomes part of the character format and so ends with this group.
        if (w == "fldrslt") { g.dest = Dest::Text; g.chars.link = g.fieldLink; return true; }
        // A control word in place of the characters after "\uN" counts as one of them.
        if (skipNext_ > 0 && g.dest == Dest::Text) {
            --skipNext_;
            return true;
        }
        // Document code page.
        if (w == "ansicpg") {
            if (hasParam) {
                docPage_ = &CodePage::byNumber(v);
                docDoubleByte_ = doubleBytePage(v);
            }
            return true;
        }
        if (w == "mac") { docPage_ = &CodePage::macRoman(); return true; }
        if (w == "pc") { docPage_ = &CodePage::byNumber(437); return true; }
        if (w == "pca") { docPage_ = &CodePage::byNumber(850); return true; }
        if (w == "ansi") { return true; }
        if (w == "deff") { if (hasParam) defaultFont_ = v; return true; }
        // Clamped to 10, so that a huge number cannot swallow the text that follows.
        if (w == "uc") { g.ucSkip = std::clamp(on, 0, 10); return true; }
        if (w == "u") {
            if (!hasParam) return true;
            // Negative values stand for 32768..65535; characters beyond come as
            // two halves of a surrogate pair or, from some writers, whole.
            const int64_t c = v < 0 ? int64_t(v) + 65536 : v;
            if (v < -32768 || c > 0x10FFFF) {
                unicodeChar(0xFFFD);
            } else if (c > 0xFFFF) {
                unicodeChar(QChar::highSurrogate(char32_t(c)));
                unicodeChar(QChar::lowSurrogate(char32_t(c)));
            } else {
                unicodeChar(char16_t(c));
            }
            // Set after the character is put; textByte and controlWord count it down.
            skipNext_ = g.ucSkip;
            return true;
        }
        // Tables.
        if (g.dest == Dest::FontTable) {
            if (w == "f") {
                // A new "\f" also ends the entry before it, for tables whose entries lack the ";".
                endFontEntry(g);
                fontNumber_ = hasParam ? v : 0;
                fontPage_ = nullptr;
                fontDoubleByte_ = nullptr;
                return true;
            }
            if (w == "fcharset") {
                fontPage_ = CodePage::byCharset(v);
                fontDoubleByte_ = doubleByteCharset(v);
                return true;
            }
            return true;
        }
        if (g.dest == Dest::ColorTable) {
            if (w == "red") colorEntry_[0] = std::clamp(v, 0, 255);
            else if (w == "green") colorEntry_[1] = std::clamp(v, 0, 255);
            else if (w == "blue") colorEntry_[2] = std::clamp(v, 0, 255);
            return true;
        }
        if (g.dest == Dest::FieldInstruction) return true;
        // Characters.
        if (w == "par" || w == "sect") { unicodeChar(u'\n'); return true; }
        if (w == "line") { unicodeChar(0x2028); return true; }
        if (w == "page") { unicodeChar(u'\f'); return true; }
        if (w == "tab") { unicodeChar(u'\t'); return true; }
        // A table's cells are set apart by a tab, its rows end a paragraph.
        if (w == "cell" || w == "nestcell") {
            // A cell that ends while the previous tab is still due was empty. "A\cell\cell B" thus
            // gives A, two tabs and B.
            if (cellEnded_) {
                cellEnded_ = false;
                put(u'\t');
            }
            cellEnded_ = true;
            return true;
        }
        if (w == "row" || w == "nestrow") {
            // The tab due after the row's last cell is dropped: "A\cell B\cell\row" gives A, tab,
            // B and a line end.
            cellEnded_ = false;
            unicodeChar(u'\n');
            return true;
        }
        if (w == "emdash") { unicodeChar(0x2014); return true; }
        if (w == "endash") { unicodeChar(0x2013); return true; }
        if (w == "bullet") { unicodeChar(0x2022); return true; }
        if (w == "lquote") { unicodeChar(0x2018); return true; }
        if (w == "rquote") { unicodeChar(0x2019); return true; }
        if (w == "ldblquote") { unicodeChar(0x201C); return true; }
        if (w == "rdblquote") { unicodeChar(0x201D); return true; }
        // Character format.
        CharState& s = g.chars;
        // The link survives, as it comes from the enclosing field and not from a character word.
        if (w == "plain") { const QString link = s.link; s = CharState(); s.link = link; return true; }
        if (w == "f") { s.font = hasParam ? v : 0; return true; }
        // Half points times 500 are thousandths of a point: "\fs24" gives 12000. Zero and negative
        // sizes leave the size as it was.
        if (w == "fs") { if (hasParam && v > 0) s.milliPoints = std::min(v, int(maxFontSize * 2)) * 500; return true; }
        if (w == "fsmilli") { if (hasParam && v > 0) s.milliPoints = std::min(v, int(maxFontSize * 1000)); return true; }
        if (w == "b") { s.bold = on != 0; return true; }
        if (w == "i") { s.italic = on != 0; return true; }
        if (w == "ul" || w == "ulw") { s.underline = on != 0 ? 1 : 0; return true; }
        if (w == "uldb") { s.underline = on != 0 ? 9 : 0; return true; }
        if (w == "ulth") { s.underline = on != 0 ? 2 : 0; return true; }
        if (w == "ulnone") { s.underline = 0; return true; }
        if (w == "strike") { s.strike = on != 0 ? 1 : 0; return true; }
        if (w == "striked") { s.strike = on != 0 ? 9 : 0; return true; }
        if (w == "cf") { s.color = hasParam ? std::max(v, 0) : 0; return true; }
        if (w == "cb" || w == "chcbpat") { s.background = hasParam ? std::max(v, 0) : 0; return true; }
        if (w == "ulc") { s.underlineColor = hasParam ? std::max(v, 0) : 0; return true; }
        if (w == "strikec") { s.strikeColor = hasParam ? std::max(v, 0) : 0; return true; }
        if (w == "super") { s.superscript = 1; return true; }
        if (w == "sub") { s.superscript = -1; return true; }
        if (w == "nosupersub") { s.superscript = 0; s.baselineHalfPoints = 0; return true; }
        if (w == "up") { s.baselineHalfPoints = std::clamp(on, -3276, 3276); return true; }
        if (w == "dn") { s.baselineHalfPoints = -std::clamp(on, -3276, 3276); return true; }
        // Paragraph format.
        ParagraphFormat& p = g.para;
        if (w == "pard") {
            p = ParagraphFormat();
            // The raw numbers have to be reset with the format, or the next "\fi" or "\slmult"
            // would bring back the old paragraph's values.
            g.leftIndent = g.firstIndent = g.lineHeight = 0;
            g.lineMultiple = false;
            g.pendingTab = TabStop();
            return true;
        }
        if (w == "ql") { p.alignment = AlignLeft; return true; }
        if (w == "qr") { p.alignment = AlignRight; return true; }
        if (w == "qc") { p.alignment = AlignCenter; return true; }
        if (w == "qj") { p.alignment = AlignJustified; return true; }
        if (w == "li") { g.leftIndent = v; updateIndents(g); return true; }
        if (w == "fi") { g.firstIndent = v; updateIndents(g); return true; }
        // The indent is counted back from the trailing margin, hence the sign: "\ri720" gives -36.
        // Zero is set apart because negating 0.0 would give -0.0.
        if (w == "ri") { p.tailIndent = v ? -twips(v) : 0; return true; }
        if (w == "sb") { p.paragraphSpacingBefore = twips(v); return true; }
        if (w == "sa") { p.paragraphSpacing = twips(v); return true; }
        if (w == "slleading") { p.lineSpacing = twips(v); return true; }
        if (w == "sl") { g.lineHeight = hasParam ? v : 0; updateLineHeight(g); return true; }
        if (w == "slmult") { g.lineMultiple = on != 0; updateLineHeight(g); return true; }
        if (w == "tqr") { g.pendingTab = {0, AlignRight, QString()}; return true; }
        if (w == "tqc") { g.pendingTab = {0, AlignCenter, QString()}; return true; }
        if (w == "tqdec") { g.pendingTab = {0, AlignRight, decimalTabTerminators()}; return true; }
        if (w == "tx") {
            if (int(p.tabs.size()) >= maxTabStops) return fail("RTF-Datei hat zu viele Tabulatoren");
            // The kind set before applies to this stop only: "\tqr\tx1440" gives a right tab at 72
            // points, and the next "\tx" is a plain one again.
            TabStop t = std::move(g.pendingTab);
            t.location = twips(v);
            p.tabs.push_back(std::move(t));
            g.pendingTab = TabStop();
            return true;
        }
        return true;  // every other word changes nothing we keep
    }

    // A twip is a twentieth of a point: 1440 gives 72.
    static double twips(int v) { return std::clamp(double(v) / 20.0, -maxLength, maxLength); }

    // Called after either word, so their order does not matter: "\li720\fi-360" gives 36 points
    // for the paragraph and 18 for its first line.
    static void updateIndents(Group& g)
    {
        g.para.headIndent = twips(g.leftIndent);
        g.para.firstLineHeadIndent = twips(g.leftIndent + g.firstIndent);
    }

    // "\slN\slmult1": N/240 lines; "\slmult0": at least N twips, or exactly -N.
    static void updateLineHeight(Group& g)
    {
        ParagraphFormat& p = g.para;
        // All three are cleared first, because "\slmult" may come after "\sl" and change the
        // meaning of a number already applied. "\sl360" alone gives at least 18 points; a
        // following "\slmult1" turns that into 1.5 lines.
        p.lineHeightMultiple = p.minimumLineHeight = p.maximumLineHeight = 0;
        if (g.lineHeight == 0) return;
        if (g.lineMultiple) {
            p.lineHeightMultiple = std::min(std::abs(double(g.lineHeight)) / 240.0, maxLineHeightMultiple);
        } else if (g.lineHeight > 0) {
            p.minimumLineHeight = twips(g.lineHeight);
        } else {
            p.minimumLineHeight = p.maximumLineHeight = twips(-g.lineHeight);
        }
    }

    static bool isPicture(const QByteArray& w)
    {
        return w == "NeXTGraphic" || w == "pict" || w == "shppict" || w == "nonshppict";
    }

    // Destinations that are skipped even without a star. Those inside font entries, such as "falt"
    // and "panose", would otherwise add their text to the font's name.
    static bool isSkippedDestination(const QByteArray& w)
    {
        static const char* const skipped[] = {"info", "stylesheet", "pict", "header", "footer", "headerl",
                                               "headerr", "headerf", "footerl", "footerr", "footerf",
                                               "listtable", "listoverridetable", "object", "themedata",
                                               "colorschememapping", "latentstyles", "datastore", "xmlnstbl",
                                               "rsidtbl", "generator", "NeXTGraphic", "expandedcolortbl",
                                               "filetbl", "revtbl", "footnote", "annotation", "nonshppict",
                                               "shppict", "mmathPr", "pgdsctbl", "userprops", "falt",
                                               "panose", "fname", "fontemb", "fontfile", "bkmkstart",
                                               "bkmkend", "txfieldtext"};
        for (const char* s : skipped)
            if (w == s) return true;
        return false;
    }
    bool skipBinary(int count)
    {
        // Compared with the bytes left rather than by adding to p_, so p_ never passes the end.
        if (count < 0 || count > n_ - p_) return fail("RTF-Datei ist unvollständig");
        p_ += count;
        return true;
    }

    // ---- characters
    // A byte of the text: as it stands in the file, or as "\'hh".
    void textByte(uint8_t b, bool escaped)
    {
        Group& g = top();
        if (g.dest == Dest::Skip) return;
        if (g.dest == Dest::Text && skipNext_ > 0) {
            --skipNext_;
            return;
        }
        if (g.dest == Dest::FontTable) {
            // The ";" ends the entry, so a waiting lead byte has to reach the name first.
            if (b == ';') {
                finishBytes();
                endFontEntry(g);
            } else if (fontDoubleByte_ && (escaped || b >= 0x80 || waitingForTrail())) {
                doubleByte(fontDoubleByte_, b);
            } else {
                // The name is decoded by the document's page, not by the page of the font being
                // described.
                put(page().decode(b));
            }
            return;
        }
        if (g.dest == Dest::ColorTable) {
            if (b == ';') endColorEntry();
            return;
        }
        if (g.dest == Dest::FieldInstruction) {
            put(page().decode(b));
            return;
        }
        // Drops the placeholder byte right after a picture's group. Anywhere else 0xAC is an
        // ordinary character.
        if (afterPicture_ && b == 0xAC) {
            afterPicture_ = false;
            return;
        }
        afterPicture_ = false;
        // A trail byte may stand as it is after its lead byte's escape.
        if (const char* converter = currentDoubleByte(); converter && (escaped || b >= 0x80 || waitingForTrail())) {
            doubleByte(converter, b);
            return;
        }
        // Plain ASCII passes unchanged whatever the font's page; escaped and high bytes go through
        // it.
        unicodeChar(b < 0x80 && !escaped ? char16_t(b) : currentPage().decode(b));
    }

    bool waitingForTrail() const { return decoder_ && decoder_->waiting(); }

    // Feeds one byte to the decoder of this page; a lead byte may give nothing until its trail
    // byte arrives. Converters are told apart by pointer, not by their text.
    void doubleByte(const char* converter, uint8_t b)
    {
        if (!decoder_ || decoder_->converter() != converter) {
            // The old decoder's lead byte has to come out before decoder_ points elsewhere, or it
            // would be lost or appear later in the wrong place.
            finishBytes();
            auto it = std::find_if(decoders_.begin(), decoders_.end(), [&](const auto& d) { return d->converter() == converter; });
            if (it == decoders_.end()) it = decoders_.insert(decoders_.end(), std::make_unique<DoubleByteDecoder>(converter));
            // The pointer stays valid when decoders_ grows, because the vector holds the decoders
            // through unique_ptr.
            decoder_ = it->get();
        }
        decoded_.clear();
        decoder_->feed(b, decoded_);
        for (QChar c : decoded_) put(c.unicode());
    }

    // A lead byte whose trail byte did not come, before anything else does.
    void finishBytes()
    {
        if (!waitingForTrail()) return;
        decoded_.clear();
        decoder_->finish(decoded_);
        // Uses put and not unicodeChar, which would call back into this method.
        for (QChar c : decoded_) put(c.unicode());
    }

    void unicodeChar(char16_t c)
    {
        finishBytes();
        afterPicture_ = false;
        put(c);
    }

    // The single place where decoded characters are stored. Over-long font names and instructions
    // are cut off silently.
    void put(char16_t c)
    {
        Group& g = top();
        if (g.dest == Dest::FontTable) {
            if (fontName_.size() < maxNameLength) fontName_ += QChar(c);
            return;
        }
        if (g.dest == Dest::FieldInstruction) {
            if (instruction_.size() < 4096) instruction_ += QChar(c);
            return;
        }
        if (g.dest != Dest::Text) return;
        if (cellEnded_) {
            // Cleared before the nested call, which would otherwise recurse without end.
            cellEnded_ = false;
            put(u'\t');
        }
        // A change of format starts a new run only once a character arrives, so words that cancel
        // each other out, or groups without text, split nothing.
        if (!(g.chars == runChars_) || !(g.para == runPara_) || !haveRun_) {
            flush();
            runChars_ = g.chars;
            runPara_ = g.para;
            haveRun_ = true;
        }
        pending_ += QChar(c);
    }

    const CodePage& page() const { return docPage_ ? *docPage_ : CodePage::windows1252(); }

    const Font* currentFont() const
    {
        const int f = top().chars.font >= 0 ? top().chars.font : defaultFont_;
        auto it = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& e) { return e.first == f; });
        return it != fonts_.end() ? &it->second : nullptr;
    }

    const CodePage& currentPage() const
    {
        const Font* f = currentFont();
        return f && f->page ? *f->page : page();
    }

    // The double-byte page of the text's font, or of the document where the font has none.
    const char* currentDoubleByte() const
    {
        const Font* f = currentFont();
        // A font with a page of its own decides alone: a single-byte font gives null here even in
        // a double-byte document.
        if (f && (f->page || f->doubleByte)) return f->doubleByte;
        return docDoubleByte_;
    }

    void endFontEntry(const Group&)
    {
        if (fontNumber_ >= 0) {
            QString name = fontName_.trimmed();
            if (!name.isEmpty() && int(fonts_.size()) < maxTableEntries) {
                auto it = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& e) { return e.first == fontNumber_; });
                // The first entry for a number wins; a repeated one is ignored.
                if (it == fonts_.end()) fonts_.push_back({fontNumber_, Font{name, fontPage_, fontDoubleByte_}});
            }
        }
        fontNumber_ = -1;
        fontPage_ = nullptr;
        fontDoubleByte_ = nullptr;
        fontName_.clear();
    }

    void endColorEntry()
    {
        if (int(colors_.size()) >= maxTableEntries) return;
        // -1 marks a component that was not given. The bare ";" that usually opens the table thus
        // becomes the automatic entry 0, while "\red255;" counts green and blue as 0.
        if (colorEntry_[0] < 0 && colorEntry_[1] < 0 && colorEntry_[2] < 0) {
            colors_.push_back(std::nullopt);  // automatic
        } else {
            colors_.push_back(Color{float(std::max(colorEntry_[0], 0)) / 255.0f, float(std::max(colorEntry_[1], 0)) / 255.0f,
                                    float(std::max(colorEntry_[2], 0)) / 255.0f, 1.0f});
        }
        colorEntry_ = {-1, -1, -1};
    }

    static QString hyperlinkOf(const QString& instruction)
    {
        const QString t = instruction.trimmed();
        if (!t.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) return QString();
        const qsizetype a = t.indexOf(QLatin1Char('"'));
        // Without quotes everything after the nine letters of the keyword is the target.
        if (a < 0) return t.mid(9).trimmed();
        const qsizetype b = t.indexOf(QLatin1Char('"'), a + 1);
        return b < 0 ? t.mid(a + 1) : t.mid(a + 1, b - a - 1);
    }

    // Resolves the table numbers of a run. An unknown font number falls back to Helvetica.
    Dict attributesOf(const CharState& s, const ParagraphFormat& p)
    {
        Dict a;
        const int f = s.font >= 0 ? s.font : defaultFont_;
        auto it = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& e) { return e.first == f; });
        const QString base = it != fonts_.end() ? it->second.name : QStringLiteral("Helvetica");
        a.set(textattr::font(), fontValue(FontChoice{fontNameWithTraits(base, s.bold, s.italic), s.milliPoints / 1000.0, std::nullopt}));
        auto setColor = [&](Key k, int index) {
            // Index 0, an index beyond the table and an automatic entry set no attribute at all,
            // which leaves the colour to whoever shows the text.
            if (index > 0 && index < int(colors_.size()) && colors_[size_t(index)]) a.set(k, Value(*colors_[size_t(index)]));
        };
        setColor(textattr::color(), s.color);
        setColor(textattr::backgroundColor(), s.background);
        setColor(textattr::underlineColor(), s.underlineColor);
        setColor(textattr::strikethroughColor(), s.strikeColor);
        if (s.underline) a.set(textattr::underline(), Value::int32(s.underline));
        if (s.strike) a.set(textattr::strikethrough(), Value::int32(s.strike));
        if (s.superscript) a.set(textattr::superscript(), Value::int32(s.superscript));
        if (s.baselineHalfPoints) a.set(textattr::baselineOffset(), Value(s.baselineHalfPoints / 2.0));
        if (!s.link.isEmpty()) a.set(textattr::link(), Value(s.link));
        if (!p.isDefault()) a.set(textattr::paragraph(), paragraphValue(p));
        return a;
    }

    // Writes the pending run. It must be called before runChars_ and runPara_ change, as they
    // describe the text still waiting.
    void flush()
    {
        if (pending_.isEmpty()) return;
        Dict a = attributesOf(runChars_, runPara_);
        // Runs of equal attributes share one dictionary.
        if (!lastAttributes_ || !(*lastAttributes_ == a)) lastAttributes_ = a;
        out_.append(pending_, *lastAttributes_);
        pending_.clear();
    }

    // Only a reference, so the bytes have to outlive the reader.
    const QByteArray& d_;
    const qsizetype n_;
    qsizetype p_ = 0;
    std::vector<Group> stack_;
    bool starred_ = false;
    int skipNext_ = 0;
    const CodePage* docPage_ = nullptr;
    const char* docDoubleByte_ = nullptr;
    int defaultFont_ = 0;
    std::vector<std::pair<int, Font>> fonts_;
    // Number of the font entry being read; -1 between entries, when text in the table is
    // discarded.
    int fontNumber_ = -1;
    const CodePage* fontPage_ = nullptr;
    const char* fontDoubleByte_ = nullptr;
    std::vector<std::unique_ptr<DoubleByteDecoder>> decoders_;  // one a page
    DoubleByteDecoder* decoder_ = nullptr;  // the last one fed
    QString decoded_;
    bool cellEnded_ = false;     // a tab is due before the next cell's text
    bool afterPicture_ = false;  // just after a picture's group
    QString fontName_;
    std::vector<std::optional<Color>> colors_;
    std::array<int, 3> colorEntry_{-1, -1, -1};
    QString instruction_;
    CharState runChars_;
    ParagraphFormat runPara_;
    bool haveRun_ = false;
    QString pending_;
    std::optional<Dict> lastAttributes_;
    RichText out_;
    QString error_;
};

} // namespace

// Looks only at the opening bytes, so a true result does not mean that the file can be read to its
// end.
bool looksLikeRtf(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && (data[i] == ' ' || data[i] == '\r' || data[i] == '\n' || data[i] == '\t')) ++i;
    return data.mid(i, 5) == "{\\rtf";
}

// Each call uses a fresh reader, so no fonts, colours or errors carry over from one file to the
// next.
std::optional<RichText> readRtf(const QByteArray& data, QString* errorText)
{
    Reader r(data);
    return r.run(errorText);
}
