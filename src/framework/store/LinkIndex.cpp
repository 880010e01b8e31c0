#include "framework/store/LinkIndex.h"

bool LinkIndex::insert(Link link, int pos)
{
    if (link == 0) return false;
    if (size_t(count_ + 1) * 2 > slots_.size()) grow(slots_.empty() ? 64 : slots_.size() * 2);
    for (size_t i = hash(link) & mask_;; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.link == link) return false;
        if (s.link == 0) {
            s = Slot{link, pos};
            ++count_;
            return true;
        }
    }
}

void LinkIndex::setPosition(Link link, int pos)
{
    if (link == 0 || slots_.empty()) return;
    for (size_t i = hash(link) & mask_;; i = (i + 1) & mask_) {
        Slot& s = slots_[i];
        if (s.link == link) {
            s.pos = pos;
            return;
        }
        if (s.link == 0) return;
    }
}

void LinkIndex::remove(Link link)
{
    if (link == 0 || slots_.empty()) return;
    size_t i = hash(link) & mask_;
    while (slots_[i].link != link) {
        if (slots_[i].link == 0) return;
        i = (i + 1) & mask_;
    }
    // Backward-shift deletion keeps every probe chain unbroken without tombstones.
    size_t hole = i;
    for (size_t j = (hole + 1) & mask_; slots_[j].link != 0; j = (j + 1) & mask_) {
        size_t home = hash(slots_[j].link) & mask_;
        // Move j into the hole when its home does not lie cyclically in (hole, j].
        bool homeBetween = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!homeBetween) {
            slots_[hole] = slots_[j];
            hole = j;
        }
    }
    slots_[hole] = Slot{};
    --count_;
}

void LinkIndex::shiftPositions(int from, int delta)
{
    for (Slot& s : slots_)
        if (s.link != 0 && s.pos >= from) s.pos += delta;
}

void LinkIndex::renumber(const std::vector<int>& newPosition)
{
    const size_t n = newPosition.size();
    for (Slot& s : slots_)
        if (s.link != 0 && s.pos >= 0 && size_t(s.pos) < n) s.pos = newPosition[size_t(s.pos)];
}

void LinkIndex::clear()
{
    for (Slot& s : slots_) s = Slot{};
    count_ = 0;
}

void LinkIndex::reserve(int n)
{
    size_t want = 64;
    while (want < size_t(n) * 2) want *= 2;
    if (want > slots_.size()) grow(want);
}

void LinkIndex::grow(size_t capacity)
{
    std::vector<Slot> old;
    old.swap(slots_);
    slots_.assign(capacity, Slot{});
    mask_ = capacity - 1;
    count_ = 0;
    for (const Slot& s : old)
        if (s.link != 0) insert(s.link, s.pos);
}
