// The table behind loc() against the sources: every key the program looks up
// has an entry, entries keep the key's placeholders, and none is left English.
#include "core/text/Localizable.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>
#include <map>

#ifndef TAVOLIN_SOURCE_DIR
#error "the test needs the source folder"
#endif

namespace {

// One key found in the sources, with the place of its call for the failure message.
struct Use {
    QString key;
    QString where;  // file:line
};

// Reads the C++ source and finds the loc() calls whose argument is a string
// literal, alone or in QStringLiteral(), QString(), QLatin1String() or u"…"_s;
// comments, strings and character literals are skipped. Other arguments are
// counted in dynamic.
class LocScanner {
public:
    LocScanner(const QByteArray& src, const QString& file) : s_(src), file_(file) {}

    // Each branch moves i_ over a whole token, so a quote inside a comment or a slash inside a
    // string does not start something new. Results are added to uses and dynamic, which lets one
    // pair collect many files.
    void scan(std::vector<Use>& uses, int& dynamic)
    {
        while (i_ < s_.size()) {
            const char c = s_[i_];
            if (c == '/' && peek(1) == '/') {
                while (i_ < s_.size() && s_[i_] != '\n') ++i_;
            } else if (c == '/' && peek(1) == '*') {
                qsizetype end = s_.indexOf("*/", i_ + 2);
                i_ = end < 0 ? s_.size() : end + 2;
            } else if (c == '"' || (c == 'R' && peek(1) == '"')) {
                // The bytes are not wanted here; the call only moves i_ behind the literal.
                QByteArray ignored;
                literal(ignored);
            } else if (c == '\'') {
                // In the loop a backslash takes the next character with it, so an escaped quote
                // does not end the literal.
                ++i_;
                while (i_ < s_.size() && s_[i_] != '\'') i_ += s_[i_] == '\\' ? 2 : 1;
                ++i_;
            } else if (isIdent(c)) {
                // The whole word is read before it is compared, so the last three letters of
                // malloc are no match.
                const qsizetype start = i_;
                while (i_ < s_.size() && isIdent(s_[i_])) ++i_;
                // Tells a member call, obj.loc or p->loc, from the free function. The test on
                // start keeps the look back inside the source.
                const bool prefix = start > 0 && (s_[start - 1] == '.' || (s_[start - 1] == '>' && start > 1 && s_[start - 2] == '-'));
                if (s_.mid(start, i_ - start) == "loc" && !prefix) call(uses, dynamic);
            } else {
                ++i_;
            }
        }
    }

private:
    // The cast matters because bytes of UTF-8 text can be negative as char, and std::isalnum is
    // undefined for such values.
    static bool isIdent(char c) { return std::isalnum(uchar(c)) || c == '_'; }
    // Gives '\0' past the end, so looking ahead needs no bounds check at the callers.
    char peek(qsizetype d) const { return i_ + d < s_.size() ? s_[i_ + d] : '\0'; }
    void skipSpace()
    {
        while (i_ < s_.size() && std::isspace(uchar(s_[i_]))) ++i_;
    }
    // Counts the line breaks before pos; the first line is 1.
    int lineAt(qsizetype pos) const { return int(s_.left(pos).count('\n')) + 1; }

    // One literal at i_ (plain, u, u8, L or raw), its bytes appended.
    bool literal(QByteArray& out)
    {
        while (i_ < s_.size() && (s_[i_] == 'u' || s_[i_] == '8' || s_[i_] == 'L')) ++i_;
        if (s_[i_] == 'R' && peek(1) == '"') {
            const qsizetype open = s_.indexOf('(', i_);
            // For R"cpp(...)cpp" the part between quote and bracket is cpp, so the end looked for
            // is )cpp". Quotes and backslashes before it are plain content and are copied as they
            // stand.
            const QByteArray delim = ")" + s_.mid(i_ + 2, open - i_ - 2) + "\"";
            const qsizetype end = s_.indexOf(delim, open);
            if (open < 0 || end < 0) return false;
            out += s_.mid(open + 1, end - open - 1);
            i_ = end + delim.size();
            return true;
        }
        if (s_[i_] != '"') return false;
        ++i_;
        while (i_ < s_.size() && s_[i_] != '"') {
            char c = s_[i_++];
            if (c != '\\') {
                out += c;
                continue;
            }
            // The character behind the backslash is taken here, so an escaped quote does not reach
            // the loop condition and end the literal.
            char e = s_[i_++];
            switch (e) {
            case 'n': out += '\n'; break;
            case 't': out += '\t'; break;
            case 'r': out += '\r'; break;
            case '0': out += '\0'; break;
            // Takes two hex digits at most: \xC3 adds the single byte C3.
            case 'x': {
                qsizetype n = 0;
                while (n < 2 && std::isxdigit(uchar(peek(n)))) ++n;
                out += char(s_.mid(i_, n).toInt(nullptr, 16));
                i_ += n;
                break;
            }
            default: out += e; break;  // \" \\ \' \?
            }
        }
        ++i_;
        // The suffix belongs to the literal. If it stayed, call() would find "_s" where it expects
        // the closing bracket.
        if (s_.mid(i_, 2) == "_s") i_ += 2;
        return true;
    }

    // Adjacent literals, as the compiler joins them.
    bool literals(QByteArray& out)
    {
        // Tells at least one literal from none, since an empty literal adds no bytes to out.
        bool any = false;
        for (;;) {
            skipSpace();
            const qsizetype at = i_;
            if (!literal(out)) {
                // literal() may already have stepped over a u, 8 or L that begins an ordinary
                // name, so the position is put back.
                i_ = at;
                return any;
            }
            any = true;
        }
    }

    void call(std::vector<Use>& uses, int& dynamic)
    {
        skipSpace();
        if (peek(0) != '(') return;  // the name without a call
        // Keeps the place of the opening bracket, because a key can run over several lines and the
        // message should name the line of the call.
        const qsizetype callAt = i_++;
        skipSpace();
        QByteArray key;
        bool ok;
        // Calls that may stand around the literal. The character after the name must not be part
        // of a name, or QString would also match the beginning of QStringLiteral.
        static const QByteArray wrappers[] = {"QStringLiteral", "QString", "QLatin1String", "QLatin1StringView", "QStringView"};
        bool wrapped = false;
        for (const QByteArray& w : wrappers)
            if (s_.mid(i_, w.size()) == w && !isIdent(peek(w.size()))) {
                i_ += w.size();
                skipSpace();
                // A name from the list without a bracket is not unwrapped; literals() then finds
                // no literal and the call counts as dynamic.
                wrapped = peek(0) == '(';
                if (wrapped) ++i_;
                break;
            }
        ok = literals(key);
        if (ok && wrapped) {
            skipSpace();
            // The wrapper's own bracket has to follow the literal directly.
            ok = peek(0) == ')';
            ++i_;
        }
        skipSpace();
        // The closing bracket of loc() must come next for the literal to be the whole argument.
        // With loc(QString("a").arg(b)) a dot follows the wrapper, so the call is counted in
        // dynamic instead of giving the wrong key "a".
        if (ok && peek(0) == ')') uses.push_back({QString::fromUtf8(key), file_ + ":" + QString::number(lineAt(callAt))});
        else ++dynamic;
    }

    const QByteArray s_;
    const QString file_;
    // Position of the next unread byte, shared by scan() and the helpers. It is not set back to
    // the start, so a scanner serves for one scan().
    qsizetype i_ = 0;
};

std::vector<Use> sourceKeys(int& dynamic)
{
    std::vector<Use> uses;
    // scan() only adds to the count, so it has to start at zero here.
    dynamic = 0;
    const QString root = QStringLiteral(TAVOLIN_SOURCE_DIR);
    QDirIterator it(root, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // loc() itself is declared there; its parameter list would be counted as a call with a
        // dynamic argument.
        if (path.endsWith(QLatin1String("/text/Localizable.cpp")) || path.endsWith(QLatin1String("/text/Localizable.h"))) continue;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) continue;
        // Cuts off the root folder and the slash behind it, which leaves a short path for the
        // messages.
        LocScanner(f.readAll(), path.mid(root.size() + 1)).scan(uses, dynamic);
    }
    return uses;
}

QString builtInTable()
{
    loc(QString());  // loads the table and its resource
    QFile f(QStringLiteral(":/tavolin/Localizable.strings"));
    // A resource that cannot be opened gives an empty string; TheTableIsWellFormed stops on that.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The placeholders of a pattern, in order ("%@", "%ld", "%1$@", ...); "%%" is none.
QStringList placeholders(const QString& pattern)
{
    // A match runs from the percent sign over position, flags, width, precision and length to the
    // conversion letter, so %1$@, %.0f and %ld each come out as one piece.
    static const QRegularExpression re(QStringLiteral("%(?:%|\\d+\\$)?[-+ #0']*\\d*(?:\\.\\d+)?(?:hh|h|ll|l|q|z|t|j)?[@dDiuUxXoOfFeEgGcsSp]"));
    QStringList out;
    for (auto m = re.globalMatch(pattern); m.hasNext();) {
        const QString p = m.next().captured();
        if (p != QLatin1String("%%")) out << p;
    }
    return out;
}

} // namespace

TEST(LocalizableTable, ScannerFindsKeysAsTheCompilerSeesThem)
{
    // A raw string, so the backslashes reach the scanner just as they would stand in a source
    // file.
    const QByteArray src = R"cpp(
        // loc("im Kommentar")
        /* loc("auch nicht") */
        const char* s = "loc(\"im Text\")";
        x = loc(QStringLiteral("Eins \"zwei\""));
        y = fmt(loc("Drei " "%@"), 1);
        z = loc(u"Vier"_s);
        w = loc(name);
        v = obj.loc("Member");
        u = malloc(4);
        t = loc(QStringLiteral("Fünf"
                               "|Sechs"));
    )cpp";
    std::vector<Use> uses;
    int dynamic = 0;
    LocScanner(src, "x.cpp").scan(uses, dynamic);
    QStringList keys;
    for (const Use& u : uses) keys << u.key;
    EXPECT_EQ(keys, QStringList({"Eins \"zwei\"", "Drei %@", "Vier", QStringLiteral("Fünf|Sechs")}));
    // The one is loc(name). The calls in comments and in the string, the member call and malloc
    // count neither as keys nor here.
    EXPECT_EQ(dynamic, 1);
}

TEST(LocalizableTable, TheTableIsWellFormed)
{
    const QString table = builtInTable();
    ASSERT_FALSE(table.isEmpty());
    std::vector<int> bad;
    const std::vector<LocalizableEntry> entries = parseLocalizableTable(table, &bad);
    EXPECT_TRUE(bad.empty()) << "line " << (bad.empty() ? 0 : bad.front()) << " is no entry";
    std::map<QString, int> first;
    for (const LocalizableEntry& e : entries) {
        // emplace() leaves an existing entry alone, so for a repeated key fresh is false and it
        // still points to the line of the first one.
        auto [it, fresh] = first.emplace(e.key, e.line);
        EXPECT_TRUE(fresh) << "\"" << e.key.toStdString() << "\" in lines " << it->second << " and " << e.line;
        // The text takes the key's place as a pattern and gets the same arguments, so kind and
        // order of the placeholders must agree.
        EXPECT_EQ(placeholders(e.text), placeholders(e.key)) << "line " << e.line << ": " << e.text.toStdString();
        EXPECT_FALSE(e.text.isEmpty()) << "line " << e.line;
    }
}

TEST(LocalizableTable, EveryKeyOfTheSourcesHasAGermanEntry)
{
    int dynamic = 0;
    const std::vector<Use> uses = sourceKeys(dynamic);
    // With a wrong source folder the loop below would have nothing to check and the test would
    // pass.
    ASSERT_GT(uses.size(), 20u) << "the scanner finds the program's keys";
    std::map<QString, QString> table;
    for (const LocalizableEntry& e : parseLocalizableTable(builtInTable())) table[e.key] = e.text;

    // Words that give away an English text left as it was.
    static const QRegularExpression english(
        QStringLiteral("\\b(the|can't|cannot|not|found|please|error|file|folder|delete|seconds|choose|cancel|yes|no|open|save|"
                       "untitled|wrong|damaged|created|read|was|is|does|contain)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    // Reports a key once, at its first use, however often the sources look it up.
    QSet<QString> reported;
    for (const Use& u : uses) {
        if (reported.contains(u.key)) continue;
        auto it = table.find(u.key);
        if (it == table.end()) {
            reported.insert(u.key);
            ADD_FAILURE() << u.where.toStdString() << ": no entry for \"" << u.key.toStdString() << "\"";
        } else if (it->second == u.key && english.match(u.key).hasMatch()) {
            // A text equal to its key is right where the key is already German. It only counts as
            // untranslated when one of the listed English words stands in it as a whole word.
            reported.insert(u.key);
            ADD_FAILURE() << u.where.toStdString() << ": \"" << u.key.toStdString() << "\" is English and has no German text";
        }
    }
}
