/*
 * Judges IBANs, creditor identifiers and BICs by form and check digits alone. The two mod 97
 * checks take the same path: blanks dropped and letters raised, country looked up in one length
 * table, characters tested, then the rotated string must leave remainder 1. The BIC check stands
 * apart and looks at the pattern only.
 */
#include "documents/sepa/SepaChecks.h"

#include "core/text/Mod97.h"

#include <QHash>

namespace {
// The IBAN lengths of the SEPA countries.
const QHash<QString, int>& ibanLengths()
{
    static const QHash<QString, int> lengths{
        {"AD", 24}, {"AT", 20}, {"BE", 16}, {"BG", 22}, {"CH", 21}, {"CY", 28}, {"CZ", 24}, {"DE", 22},
        {"DK", 18}, {"EE", 20}, {"ES", 24}, {"FI", 18}, {"FR", 27}, {"GB", 22}, {"GI", 23}, {"GR", 27},
        {"HR", 21}, {"HU", 28}, {"IE", 22}, {"IS", 26}, {"IT", 27}, {"LI", 21}, {"LT", 20}, {"LU", 20},
        {"LV", 21}, {"MC", 27}, {"MT", 31}, {"NL", 18}, {"NO", 15}, {"PL", 28}, {"PT", 25}, {"RO", 24},
        {"SE", 24}, {"SI", 19}, {"SK", 24}, {"SM", 27}, {"VA", 22},
    };
    return lengths;
}

bool isUpperLetter(QChar c) { return c >= u'A' && c <= u'Z'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isAlnum(QChar c) { return isUpperLetter(c) || isDigit(c); }

} // namespace

QString compactIban(const QString& iban)
{
    QString out;
    for (QChar c : iban)
        if (!c.isSpace()) out.append(c.toUpper());
    return out;
}

bool ibanValid(const QString& iban)
{
    const QString s = compactIban(iban);
    if (s.size() < 5) return false;
    const auto length = ibanLengths().constFind(s.left(2));
    if (length == ibanLengths().constEnd() || s.size() != *length) return false;
    if (!isDigit(s[2]) || !isDigit(s[3])) return false;
    for (QChar c : s)
        if (!isAlnum(c)) return false;
    return mod97(s.mid(4) + s.left(4)) == 1;
}

bool creditorIdValid(const QString& id)
{
    const QString s = compactIban(id);
    // Nine characters at least leave two after the seven that s.mid(7) skips.
    if (s.size() < 9 || s.size() > 35) return false;
    if (!ibanLengths().contains(s.left(2)) || !isDigit(s[2]) || !isDigit(s[3])) return false;
    for (QChar c : s)
        if (!isAlnum(c)) return false;
    // DE98ZZZ09999999999 is computed as 09999999999DE98, without the ZZZ.
    return mod97(s.mid(7) + s.left(4)) == 1;
}

bool bicValid(const QString& bic)
{
    const QString s = bic.trimmed();
    if (s.size() != 8 && s.size() != 11) return false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        // Positions 0 to 5 take letters, later ones digits too. Small letters fail, since the BIC
        // is trimmed but not raised to capitals as an IBAN is.
        if (i < 6 ? !isUpperLetter(c) : !isAlnum(c)) return false;
    }
    return true;
}
