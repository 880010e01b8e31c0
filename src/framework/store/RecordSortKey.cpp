#include "framework/store/RecordSortKey.h"

#include <QStringView>
#include <algorithm>
#include <cmath>

void RecordSortKeys::reserve(int n)
{
    keys_.reserve(size_t(std::max(n, 0)));
    text_.reserve(size_t(std::max(n, 0)) * 12);
}

void RecordSortKeys::add(const Value& v)
{
    Entry e{};
    switch (v.type()) {
    case ValueType::Null: e.rank = Missing; break;
    case ValueType::Bool:
    case ValueType::Int32:
    case ValueType::Int64:
        e.rank = Number;
        e.integer = v.toInt64();
        break;
    case ValueType::Double:
        e.real = v.toDouble();
        e.isReal = true;
        // A NaN would compare equal to every number and break the order: it counts as missing.
        e.rank = std::isnan(e.real) ? Missing : Number;
        break;
    case ValueType::Date:
        e.rank = Moment;
        e.real = v.toDate().secondsSince2001;
        e.isReal = true;
        break;
    case ValueType::Text:
    case ValueType::RichText: {
        const QString t = v.isText() ? v.toText() : v.toRichText().text();
        e.rank = Text;
        e.textStart = text_.size();
        e.length = uint32_t(t.size());
        for (int k = 0; k < 8; ++k) {
            // A missing character packs as 0, below every character, so a shorter text comes first.
            const uint64_t c = k < t.size() ? t.at(k).unicode() : 0;
            e.prefix[k / 4] |= c << (48 - 16 * (k % 4));
        }
        text_.insert(text_.end(), reinterpret_cast<const char16_t*>(t.utf16()),
                     reinterpret_cast<const char16_t*>(t.utf16()) + t.size());
        break;
    }
    default: e.rank = Other; break;
    }
    keys_.push_back(e);
}

int RecordSortKeys::compare(int ia, int ib) const
{
    const Entry& a = keys_[size_t(ia)];
    const Entry& b = keys_[size_t(ib)];
    if (a.rank != b.rank) return a.rank < b.rank ? -1 : 1;
    switch (a.rank) {
    case Number:
        if (!a.isReal && !b.isReal) return a.integer < b.integer ? -1 : a.integer > b.integer ? 1 : 0;
        {
            const double x = a.isReal ? a.real : double(a.integer);
            const double y = b.isReal ? b.real : double(b.integer);
            return x < y ? -1 : x > y ? 1 : 0;
        }
    case Moment: return a.real < b.real ? -1 : a.real > b.real ? 1 : 0;
    case Text: {
        if (a.prefix[0] != b.prefix[0]) return a.prefix[0] < b.prefix[0] ? -1 : 1;
        if (a.prefix[1] != b.prefix[1]) return a.prefix[1] < b.prefix[1] ? -1 : 1;
        const QStringView x(text_.data() + a.textStart, qsizetype(a.length));
        const QStringView y(text_.data() + b.textStart, qsizetype(b.length));
        const int c = x.compare(y, Qt::CaseSensitive);
        return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    default: return 0;
    }
}

std::vector<int> RecordSortKeys::order(bool ascending) const
{
    std::vector<int> order(keys_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
    if (ascending)
        std::sort(order.begin(), order.end(), [this](int a, int b) {
            const int c = compare(a, b);
            return c != 0 ? c < 0 : a < b;
        });
    else
        std::sort(order.begin(), order.end(), [this](int a, int b) {
            const int c = compare(a, b);
            return c != 0 ? c > 0 : a < b;
        });
    return order;
}
