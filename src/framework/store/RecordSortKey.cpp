#include "framework/store/RecordSortKey.h"

#include <cmath>

namespace {
int sign(double a, double b) { return a < b ? -1 : a > b ? 1 : 0; }

// Numbers of both kinds are one group: integers compare exactly, a real against either by value.
int groupOf(RecordSortKey::Rank r)
{
    return r == RecordSortKey::Real ? int(RecordSortKey::Integer) : int(r);
}
} // namespace

RecordSortKey RecordSortKey::of(const Value& v, int index)
{
    RecordSortKey k;
    k.index = index;
    switch (v.type()) {
    case ValueType::Null: k.rank = Missing; break;
    case ValueType::Bool:
    case ValueType::Int32:
    case ValueType::Int64:
        k.rank = Integer;
        k.integer = v.toInt64();
        break;
    case ValueType::Double:
        // A NaN would compare equal to every number and break the order: it counts as missing.
        k.real = v.toDouble();
        k.rank = std::isnan(k.real) ? Missing : Real;
        break;
    case ValueType::Date:
        k.rank = Moment;
        k.real = v.toDate().secondsSince2001;
        break;
    case ValueType::Text:
        k.rank = Text;
        k.text = v.toText();
        break;
    case ValueType::RichText:
        k.rank = Text;
        k.text = v.toRichText().text();
        break;
    default: k.rank = Other; break;
    }
    return k;
}

int RecordSortKey::compare(const RecordSortKey& a, const RecordSortKey& b)
{
    const int ga = groupOf(a.rank), gb = groupOf(b.rank);
    if (ga != gb) return ga < gb ? -1 : 1;
    switch (a.rank) {
    case Integer:
    case Real:
        if (a.rank == Integer && b.rank == Integer) return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        return sign(a.rank == Integer ? double(a.integer) : a.real, b.rank == Integer ? double(b.integer) : b.real);
    case Moment: return sign(a.real, b.real);
    case Text: {
        const int c = QStringView(a.text).compare(QStringView(b.text), Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    default: return 0;
    }
}
