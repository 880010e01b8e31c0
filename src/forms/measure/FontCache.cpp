/*
 * Turns the attributes of a text run into a font with metrics in points, and keeps both the fonts
 * and the widths measured with them. runFont looks by the identity of the dictionary first and
 * then by the font's properties, so different dictionaries with equal fonts share one RunFont. The
 * caches are static and have no lock, so the calls have to come from one thread.
 */
#include "forms/measure/FontCache.h"

#include "core/richtext/TextAttributes.h"
#include "forms/measure/FontTable.h"

#include <QHash>
#include <QImage>
#include <memory>

namespace {

struct FontKey {
    QString family;
    double size;
    bool bold, italic, underline, strike;
    friend bool operator==(const FontKey&, const FontKey&) = default;
};
size_t qHash(const FontKey& s, size_t seed = 0)
{
    return qHashMulti(seed, s.family, s.size, s.bold, s.italic, s.underline, s.strike);
}

// Bold and italic come from the font's name, underline and strikethrough from attributes of their
// own. Without a font attribute the default name and size apply.
FontKey fontKeyOf(const Dict& a)
{
    const std::optional<FontChoice> f = fontOf(a);
    const InstalledFace face = installedFace(f ? f->name : defaultFontName());
    auto flag = [&](Key k) {
        const Value* v = a.find(k);
        return v && v->toInt64() != 0;
    };
    return {face.family, f ? f->size : defaultFontSize, face.bold, face.italic, flag(textattr::underline()),
            flag(textattr::strikethrough())};
}

QFont makeFont(const FontKey& s, double pointSize)
{
    QFont font(s.family);
    // Qt does not accept a point size of zero or less.
    font.setPointSizeF(std::max(pointSize, 0.1));
    font.setBold(s.bold);
    font.setItalic(s.italic);
    font.setUnderline(s.underline);
    font.setStrikeOut(s.strike);
    // Unhinted outlines scale linearly, so widths measured once hold on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

// Most runs of one run share their attributes dictionary: look it up by identity first.
struct ByNode {
    const DictNode* node = nullptr;
    Dict keep;  // holds the node alive while it is cached
    // An attribute added to or removed from the same node changes this count, and the slot no
    // longer matches.
    int entries = 0;
    const DictNode* fontNode = nullptr;  // a changed font shows as another node
    const RunFont* font = nullptr;
};

const DictNode* fontNodeOf(const Dict& a)
{
    const Value* v = a.find(textattr::font());
    return v && v->isDict() ? v->toDict().node() : nullptr;
}

} // namespace

QPaintDevice* pointsDevice()
{
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        img.setDotsPerMeterX(2835);  // 72.009 dpi, which the device reports as 72
        img.setDotsPerMeterY(2835);
        return img;
    }();
    return &device;
}

const RunFont& runFont(const Dict& attributes)
{
    static QHash<FontKey, std::shared_ptr<RunFont>> byKey;
    static ByNode recent[64];
    // The low four bits of the address are dropped and the next six choose the slot: 0x1230 gives
    // 0x123 & 63 = 35. Nodes that meet in a slot replace each other, which costs only the lookup
    // by key.
    ByNode& slot = recent[(reinterpret_cast<uintptr_t>(attributes.node()) >> 4) & 63];
    const DictNode* fontNode = fontNodeOf(attributes);
    if (slot.node == attributes.node() && slot.font && slot.entries == attributes.size() && slot.fontNode == fontNode)
        return *slot.font;
    const FontKey s = fontKeyOf(attributes);
    // A new key gets an empty pointer here, filled below. The hash may move its entries as it
    // grows, but the RunFont behind the pointer stays where it is, and none is removed, so the
    // slots' pointers and the returned references remain valid.
    std::shared_ptr<RunFont>& f = byKey[s];
    if (!f) {
        QFont font = makeFont(s, s.size);
        f = std::make_shared<RunFont>(font, s.size);
    }
    slot = {attributes.node(), attributes, attributes.size(), fontNode, f.get()};
    return *f;
}

RunFont::RunFont(const QFont& f, double pointSize)
    : font(f), metrics(f, pointsDevice()), size(pointSize), lineSpacing(metrics.lineSpacing())
{
}

double RunFont::width(const QString& text) const
{
    if (auto it = widths_.constFind(text); it != widths_.constEnd()) return *it;
    const double w = metrics.horizontalAdvance(text);
    // Dropping the widths only means measuring them again.
    if (widths_.size() > 20000) widths_.clear();
    widths_.insert(text, w);
    return w;
}

QFont runFontForDpi(const Dict& attributes, double dpi)
{
    const RunFont& base = runFont(attributes);
    if (dpi <= 0 || std::abs(dpi - 72.0) < 1e-9) return base.font;
    QFont f = base.font;
    // At 300 dpi a 12 point font becomes 12 * 72 / 300 = 2.88 points, which is 12 dots there; the
    // painter's scale makes them 12 points.
    f.setPointSizeF(base.size * 72.0 / dpi);
    return f;
}
