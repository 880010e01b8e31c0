/*
 * Expands one placeholder at a time. The families sit in a table indexed by slot; each enabled one
 * is offered the text in slot order until one accepts. Its answer goes back to the caller as plain
 * text, column and consumed length, and is also placed as a layout item when a row is given.
 * Families report extra positioning and styled text through the globals tavo and lay, so these are
 * reset before each placeholder. The table can be changed at run time and checked for names that
 * hide others.
 */
#include "forms/placeholders/PlaceholderDispatch.h"

#include "core/richtext/TextAttributes.h"
#include "core/state/Globals.h"
#include "forms/geometry/FormGeometry.h"
#include "forms/layout/LayState.h"
#include "forms/layout/LayoutEngine.h"
#include "forms/layout/RecordContext.h"
#include "forms/measure/Attachments.h"
#include "forms/measure/FontTable.h"
#include "forms/placeholders/ArticleFamily.h"
#include "forms/placeholders/DocumentFamily.h"
#include "forms/placeholders/GeneralFamily.h"
#include "forms/placeholders/PersonFamily.h"
#include "forms/placeholders/PlaceholderFamily.h"
#include "forms/text/PreparedFormText.h"

#include <QHash>
#include <array>

namespace {

// The families of the form engine's own records; the bookkeeping plugs its own in.
PlaceholderFamily* builtInFamily(FamilySlot slot)
{
    switch (slot) {
    case FamilySlot::General: return &generalFamily();
    case FamilySlot::Persons: return &personFamily();
    case FamilySlot::Articles: return &articleFamily();
    case FamilySlot::Documents: return &documentFamily();
    // The remaining slots stay empty, and are skipped, until a family is set for them.
    default: return nullptr;
    }
}

std::array<PlaceholderFamily*, size_t(FamilySlot::Count)>& families()
{
    // Filled on first use, so a family may be plugged in before anything has been expanded.
    static std::array<PlaceholderFamily*, size_t(FamilySlot::Count)> f = [] {
        std::array<PlaceholderFamily*, size_t(FamilySlot::Count)> a{};
        for (size_t i = 0; i < a.size(); ++i) a[i] = builtInFamily(FamilySlot(i));
        return a;
    }();
    return f;
}

bool slotEnabled(FamilySlot slot, const RecordContext& ctx)
{
    // Record indexes start at 0, so only negative ones mean that no record is set.
    switch (slot) {
    case FamilySlot::General: return true;
    case FamilySlot::Persons: return ctx.pers || ctx.pers2 || ctx.pers3;
    case FamilySlot::Articles: return bool(ctx.artkl);
    case FamilySlot::Documents: return ctx.f_pos >= 0 || !lay.lineText.isNull();
    case FamilySlot::Bookings: return ctx.buch >= 0 || ctx.regel >= 0;
    case FamilySlot::Accounts: return ctx.konto >= 0;
    case FamilySlot::AccountGroups: return ctx.gruppe >= 0;
    case FamilySlot::Profit: return true;
    case FamilySlot::Depreciation: return ctx.afa >= 0;
    case FamilySlot::Count: break;
    }
    return false;
}

Dict zoomedAttributes(const Dict& a, double factor)
{
    // The original dictionary may be shared by other runs, so the scaling works on a deep copy. A
    // font is always written, the default one if none was given; attachment and baseline offset
    // only when present.
    Dict out = a.deepCopy();
    const std::optional<FontChoice> f = fontOf(a);
    FontChoice font = f ? *f : FontChoice{defaultFontName(), defaultFontSize, std::nullopt};
    font.size *= factor;
    out.set(textattr::font(), fontValue(font));
    if (const Value* att = a.find(textattr::attachment())) out.set(textattr::attachment(), scaledAttachment(*att, factor));
    if (const Value* b = a.find(textattr::baselineOffset()); b && b->isNumber())
        out.set(textattr::baselineOffset(), Value(b->toDouble() * factor));
    return out;
}

} // namespace

void setPlaceholderFamily(FamilySlot slot, PlaceholderFamily* family)
{
    if (slot == FamilySlot::Count) return;
    // Passing null puts the built-in family back, or empties a slot that has none.
    families()[size_t(slot)] = family ? family : builtInFamily(slot);
}

PlaceholderFamily* placeholderFamily(FamilySlot slot)
{
    return slot == FamilySlot::Count ? nullptr : families()[size_t(slot)];
}

RichText zoomedText(const RichText& text, double factor)
{
    // Runs of one text mostly share their dictionaries: scale each once.
    static QHash<const DictNode*, std::pair<Dict, Dict>> cache;
    static double cachedFactor = 0;
    // The key does not include the factor, so the whole cache belongs to one factor and is dropped
    // when it changes. The size limit keeps it from growing without end.
    if (factor != cachedFactor || cache.size() > 4096) {
        cache.clear();
        cachedFactor = factor;
    }
    RichText out;
    int pos = 0;
    const QString& s = text.text();
    for (const RichTextRun& r : text.runs()) {
        auto it = cache.find(r.attributes.node());
        // A matching node address is not enough; the stored dictionary must also equal the run's
        // before its scaled copy is reused.
        if (it == cache.end() || !(it->first == r.attributes))
            it = cache.insert(r.attributes.node(), {r.attributes, zoomedAttributes(r.attributes, factor)});
        out.append(s.mid(pos, r.length), it->second);
        pos += r.length;
    }
    // Text beyond the last run gets the default font at the zoomed size.
    if (pos < s.size()) out.append(s.mid(pos), zoomedAttributes(Dict(), factor));
    return out;
}

int expandPlaceholder(const PreparedFormText& text, int pos, int lineEnd, int rowIndex, QString& value, int& column)
{
    // -1 stands for no position; values left from the previous placeholder would otherwise move
    // this item.
    tavo.itemX = tavo.itemY = -1;
    lay.centred = false;
    lay.lineRestText = &text;
    lay.lineRestStart = pos;
    lay.lineRestEnd = lineEnd;
    PlaceholderCall call;
    call.bytes = {text.upperBytes().constData() + pos, lineEnd - pos};
    call.source = text.plain().constData() + pos;
    bool matched = false;
    for (size_t slot = 0; slot < size_t(FamilySlot::Count) && !matched; ++slot) {
        PlaceholderFamily* family = families()[slot];
        if (!family || !slotEnabled(FamilySlot(slot), recordContext)) continue;
        // A family that declined may already have written to the call, so the next one starts with
        // these fields cleared.
        call.result.clear();
        call.consumed = 0;
        call.column = columnFlowing;
        matched = family->put(call);
    }
    if (!matched) {
        lay.itemOverride.reset();
        return 0;
    }
    // Zero is reserved for no match, so an accepted placeholder counts at least one character and
    // the caller moves on. It also never reaches past the line: 20 claimed with 12 left gives 12.
    const int consumed = std::clamp(call.consumed, 1, std::max(lineEnd - pos, 1));
    std::optional<RichText> overridden = std::move(lay.itemOverride);
    // A moved-from optional still counts as set, so without the reset the next placeholder would
    // inherit this override.
    lay.itemOverride.reset();
    value = call.result;
    column = call.column;
    // The item only for a row that keeps it (a text file's rows keep none).
    if (rowIndex >= 0 && call.column != columnNone) {
        RichText item;
        // Styled text replaces only the placed item; the caller still receives the plain result.
        if (overridden) item = std::move(*overridden);
        else item.append(call.result, text.attributesAt(pos));
        const FormRows* rows = layoutRows();
        const double zoom = rows ? rows->geometry.zoom : 1.0;
        if (zoom != 1.0) item = zoomedText(item, zoom);
        const double scale = pointsPerMm * zoom;
        // An explicit position beats centring, and centring beats the column.
        if (tavo.itemY >= 0) {
            // Without an X the item stands at X = -1 mm, just left of the border.
            placeItem(item, ItemType::XY, rowIndex, tavo.itemX * scale, tavo.itemY * scale);
        } else if (tavo.itemX >= 0) {
            placeItem(item, ItemType::X, rowIndex, tavo.itemX * scale, 0);
        } else if (lay.centred) {
            // A column code such as -666 is no usable number here and becomes 0.
            placeItem(item, ItemType::Centred, rowIndex, std::max(call.column, 0), 0);
        } else if (call.column == columnFlowing) {
            placeItem(item, ItemType::Flowing, rowIndex, 0, 0);
        } else if (call.column == columnRule) {
            placeItem(item, ItemType::Rule, rowIndex, 0, 0);
        } else if (call.column >= 0) {
            placeItem(item, ItemType::Column, rowIndex, call.column, 0);
        } else {
            // The special codes must be tested before this point, or -667 would be taken as a
            // right edge at 667; a real -40 gives 40.
            placeItem(item, ItemType::RightColumn, rowIndex, -call.column, 0);
        }
    }
    return consumed;
}

QStringList shadowedPlaceholderNames()
{
    // Indexed by slot, so the order must follow FamilySlot and a new slot needs an entry here.
    static const char* const slotNames[] = {"allgemein", "Personen", "Artikel", "Belege", "Buchungen", "Konten",
                                             "Kontengruppen", "Gewinn", "AfA"};
    QStringList out;
    std::vector<std::pair<QByteArray, QString>> earlier;  // name, family
    for (size_t slot = 0; slot < size_t(FamilySlot::Count); ++slot) {
        const PlaceholderFamily* family = families()[slot];
        if (!family) continue;
        const QString familyName = QString::fromLatin1(slotNames[slot]);
        for (const QByteArray& name : family->names()) {
            const QByteArray upper = name.toUpper();
            // Also compares names within one family: "KINFO" listed before "KINFOFIX" is reported,
            // the other way round is not. Equal names are reported too.
            for (const auto& [before, where] : earlier)
                if (upper.startsWith(before))
                    out << QStringLiteral("%1 (%2) hides %3 (%4)").arg(QString::fromLatin1(before), where,
                                                                         QString::fromLatin1(upper), familyName);
            earlier.push_back({upper, familyName});
        }
    }
    return out;
}
