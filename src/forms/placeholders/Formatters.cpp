/*
 * Turns values into the text or item that replaces a placeholder. Each formatter first has the
 * arguments parsed, which fixes how many bytes are consumed, and then appends to the call's
 * result. Pictures and attributed text take another path: they wait in lay.pendingText, and
 * putAttriText cuts off one fitting piece per call until lay.pending is false. Pieces that are not
 * plain text reach the layout through lay.itemOverride.
 */
#include "forms/placeholders/Formatters.h"

#include "core/richtext/TextAttributes.h"
#include "core/state/Globals.h"
#include "core/text/LineBreaks.h"
#include "core/units/AmountText.h"
#include "core/units/Currency.h"
#include "core/units/DateText.h"
#include "core/units/DecimalText.h"
#include "core/settings/RecordImages.h"
#include "forms/barcode/Barcode.h"
#include "forms/geometry/FormGeometry.h"
#include "forms/layout/FindLineEnd.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutMessages.h"
#include "forms/measure/Attachments.h"
#include "forms/placeholders/FieldArgs.h"
#include "forms/placeholders/NumberTexts.h"
#include "forms/text/PreparedFormText.h"
#include "framework/store/Groups.h"

#include <QHash>
#include <algorithm>

// A width set here stays in force for later putInteger calls until it is changed.
int putIntegerWidth = 0;

namespace {

void finishArgs(PlaceholderCall& c, int nameLength)
{
    const int args = parseFieldArgs(c, nameLength);
    // The name length already counts the "<"; the added 1 is the closing ">".
    c.consumed = nameLength + args + 1;
}

bool isDigit(char ch) { return ch >= '0' && ch <= '9'; }

} // namespace

void putText(PlaceholderCall& c, const QString& text)
{
    finishArgs(c, c.nameLength);
    // Most values have no line break: they are taken as they are, without a copy.
    const bool breaks = std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch == u'\r' || ch == u'\n'; });
    // Breaks are replaced before the cut, so the limit applies to the text as placed: format 5
    // leaves "Rechn" of "Rechnung", and format 0 leaves nothing.
    QString t = breaks ? lineBreaksToBar(text) : text;
    // A format letter cuts as its number does (E 1, D 2, I 3, W 4; L is none).
    if (c.format >= 0 && c.format <= 254) t.truncate(c.format);
    c.result += t;
}

void putGroupNames(PlaceholderCall& c, const Array& groups, const Dict& record)
{
    // Without the field this set stays empty, and putText still consumes the arguments.
    IndexSet first;
    if (const Value* v = record.find(KEY("GroupIdxSet")); v && v->isIndexSet()) {
        int n = 0;
        for (uint64_t link : v->toIndexSet().toVector()) {
            if (n++ == 8) break;
            first.add(link);
        }
    }
    putText(c, linkedNamesText(Value(groups), first, 100, 0).text());
}

void putDate(PlaceholderCall& c, int64_t day, bool suppress)
{
    // "+14", "-7": a sign and one or two digits; a longer offset is added in
    // full, its further digits then close the placeholder.
    int n = c.nameLength;
    int64_t offset = 0;
    const char sign = c.bytes.at(n);
    if ((sign == '+' || sign == '-') && isDigit(c.bytes.at(n + 1))) {
        int digits = 0;
        while (isDigit(c.bytes.at(n + 1 + digits)) && digits < 9) {
            offset = offset * 10 + (c.bytes.at(n + 1 + digits) - '0');
            ++digits;
        }
        if (sign == '-') offset = -offset;
        // With "+14" the name part grows by 3, so the arguments are read from the byte after the
        // 4.
        n += 1 + std::min(digits, 2);
    }
    finishArgs(c, n);
    // The arguments are read before this return, so the placeholder is consumed even when no date
    // is shown. Day 0 counts as no date, whatever the offset.
    if (suppress || day == 0) return;
    int style = 1;
    switch (c.formatLetter) {
    case 'E': style = 3; break;
    case 'D': style = 2; break;
    case 'I': style = 4; break;
    default: style = c.format == 5 ? 5 : 1; break;
    }
    // Date texts are made once: the conversions of local time are costly.
    static QHash<int64_t, QString> texts;
    // The styles 1 to 5 stay below the factor 8, so no two pairs of day and style share a key: day
    // 114 in style 2 gives 914.
    const int64_t key = (day + offset) * 8 + style;
    auto it = texts.constFind(key);
    if (it == texts.constEnd()) {
        if (texts.size() > 4096) texts.clear();
        it = texts.insert(key, dayNumberText(day + offset, style));
    }
    c.result += *it;
}

void putInteger(PlaceholderCall& c, int64_t value, bool suppress)
{
    finishArgs(c, c.nameLength);
    if (suppress) return;
    // The sign is kept apart from the padding, so width 5 shows -42 as -00042.
    QString t = QString::number(value < 0 ? -value : value);
    if (putIntegerWidth >= 1) t = t.rightJustified(std::min(putIntegerWidth, 64), QLatin1Char('0'));
    c.result += value < 0 ? QLatin1Char('-') + t : t;
}

void putHundredths(PlaceholderCall& c, int64_t value, bool suppress)
{
    finishArgs(c, c.nameLength);
    if (suppress) return;
    // With L a zero leaves the result empty; the other branches write it.
    if (c.format == formatL) {
        if (value != 0) c.result += hundredthsText(value);
    } else if (c.format >= 0) {
        c.result += fixedHundredthsText(value, std::min(c.format, 20));
    } else {
        c.result += hundredthsText(value);
    }
}

void putAmountEx(PlaceholderCall& c, int64_t cents, bool amountIsEuro, bool suppress)
{
    finishArgs(c, c.nameLength);
    if (suppress) return;
    const bool runEuro = lay.currencyMode;
    int target;  // 1 Euro, 0 the other currency, -1 unconverted
    switch (c.formatLetter) {
    case 0: target = c.format == formatNone ? (runEuro ? 1 : 0) : -1; break;
    case 'W': target = runEuro ? 1 : 0; break;
    case 'E': target = 1; break;
    case 'D': target = 0; break;
    case 'I': target = runEuro ? 0 : 1; break;
    default: target = -1; break;  // L
    }
    const int64_t shown = target < 0 ? cents : convertCurrency(cents, amountIsEuro ? 1 : 0, target);
    // The words cover whole units: 12345 cents are passed on as 123.
    if (c.formatLetter == 'W') c.result += digitsToWords(shown / 100);
    else c.result += amountText(shown, QString(), true);
}

void putNumber(PlaceholderCall& c, double value, bool suppress)
{
    finishArgs(c, c.nameLength);
    if (suppress) return;
    c.result += groupedDecimalText(value, c.format >= 0 ? std::min(c.format, 20) : -1);
}

void putImage(PlaceholderCall& c, const QImage& picture)
{
    finishArgs(c, c.nameLength);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    QSizeF size;
    if (lay.inLineText) {
        const double h = 127.5590565;  // 45 mm
        size = QSizeF(h * picture.width() / picture.height(), h);
    } else {
        // A square of the format's millimetres, bounded so a typing slip cannot make a huge picture.
        const double side = std::clamp(c.format > 0 ? double(c.format) : 20.0, 1.0, 500.0) * pointsPerMm;
        // The longer side fills the square: a 400 by 300 picture with format 40 becomes 40 by 30
        // mm.
        size = QSizeF(picture.width(), picture.height()).scaled(side, side, Qt::KeepAspectRatio);
    }
    // putAttriText places what pendingText holds, so the picture must be stored there first; it
    // replaces any text still waiting.
    lay.pendingText = attachmentText({AttachmentKind::Image, size, imageData(picture)});
    putAttriText(c, tavo.textWidth, false);
}

void putAttriText(PlaceholderCall& c, double widthMm, bool lineFont)
{
    finishArgs(c, c.nameLength);
    if (!lay.pendingText) {
        c.column = -1;
        return;
    }
    RichText text = *lay.pendingText;
    // The line's font serves to measure the piece; other attributes are left out, since the result
    // takes plain characters. A missing font is reported and the work goes on without one.
    if (lineFont) {
        const Dict first = lay.lineRestText ? lay.lineRestText->attributesAt(lay.lineRestStart) : Dict();
        if (!first.contains(textattr::font())) layoutMessage(QStringLiteral("putAttriText: Font fehlt"));
        Dict a;
        if (const Value* f = first.find(textattr::font())) a.set(textattr::font(), *f);
        RichText same;
        same.append(text.text(), a);
        text = same;
    }
    bool broke = false;
    const std::optional<LineRange> piece = findLineEnd(text, 0, text.length(), &broke, widthMm * pointsPerMm);
    // A break that ended the piece is used up but not placed: a piece of 40 characters plus its
    // break uses 41, and the next call starts behind the break.
    const int used = piece ? piece->length + (broke ? 1 : 0) : 0;
    // When nothing fits, the rest is dropped; otherwise the same text would stay pending on every
    // further call.
    if (used == 0) {
        lay.pending = false;
        lay.pendingText.reset();
        return;
    }
    const RichText part = richTextMid(text, 0, piece->length);
    if (!lineFont) {
        lay.itemOverride = part;
        if (lay.inLineText) {
            if (!lay.pictureRow) lay.pictureRow = RichText();
            appendRichText(*lay.pictureRow, part);
        }
    } else {
        c.result += part.text();
    }
    if (used >= text.length()) {
        lay.pendingText.reset();
        lay.pending = false;
    } else {
        // Cut from the stored text, not from the copy in the line's font, so the rest keeps its
        // own attributes.
        lay.pendingText = richTextMid(*lay.pendingText, used, lay.pendingText->length() - used);
        lay.pending = true;
    }
}

void putBarcode128(PlaceholderCall& c, const QString& text)
{
    // This has to come first: the bars are built from c.result, so they encode the text as cut by
    // the format and match the plain value.
    putText(c, text);
    QByteArray data;
    bool left = false;
    for (QChar ch : c.result) {
        if (ch.unicode() >= 32 && ch.unicode() <= 126) data += char(ch.unicode());
        else left = true;
    }
    if (left) layoutMessage(QStringLiteral("Barcode128-Zeichen nicht darstellbar"));
    const BarcodeSymbol* symbol = cachedBarcode(BarcodeKind::Code128, data);
    if (!symbol) return;  // the plain text is placed
    // The width follows the symbol: 100 modules give 75 points.
    RichText item = attachmentText({AttachmentKind::Code128, QSizeF(symbol->width * barcodeModuleWidth, barcodeHeight), data});
    lay.itemOverride = item;
}
