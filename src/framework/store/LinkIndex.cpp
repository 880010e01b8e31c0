#include "framework/store/LinkIndex.h"

#include "framework/store/SideBySide.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {
// Below this many Links per thread, a build's threads cost more than they save.
constexpr int linksPerThread = 25000;
} // namespace

LinkIndex::LinkIndex(const LinkIndex& o) : mask_(o.mask_), count_(o.count_)
{
    allocate(o.capacity_);
    if (capacity_) std::memcpy(slots_.get(), o.slots_.get(), capacity_ * sizeof(Slot));
}

LinkIndex& LinkIndex::operator=(const LinkIndex& o)
{
    if (this != &o) {
        LinkIndex copy(o);
        *this = std::move(copy);
    }
    return *this;
}

size_t LinkIndex::capacityFor(int n)
{
    size_t want = 64;
    while (want < size_t(std::max(n, 0)) * 2) want *= 2;
    return want;
}

void LinkIndex::allocate(size_t capacity)
{
    slots_ = capacity ? std::make_unique_for_overwrite<Slot[]>(capacity) : nullptr;
    capacity_ = capacity;
    mask_ = capacity ? capacity - 1 : 0;
}

bool LinkIndex::insert(Link link, int pos)
{
    if (link == 0) return false;
    if (size_t(count_ + 1) * 2 > capacity_) grow(capacity_ == 0 ? 64 : capacity_ * 2);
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

bool LinkIndex::insertWithin(Link link, int pos, size_t from, size_t to, bool& twice)
{
    for (size_t i = from; i < to; ++i) {
        Slot& s = slots_[i];
        if (s.link == link) {
            twice = true;
            return false;
        }
        if (s.link == 0) {
            s = Slot{link, pos};
            return true;
        }
    }
    return false;
}

void LinkIndex::setPosition(Link link, int pos)
{
    if (link == 0 || capacity_ == 0) return;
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
    if (link == 0 || capacity_ == 0) return;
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
    for (size_t i = 0; i < capacity_; ++i)
        if (Slot& s = slots_[i]; s.link != 0 && s.pos >= from) s.pos += delta;
}

void LinkIndex::renumber(const std::vector<int>& newPosition)
{
    const size_t n = newPosition.size();
    for (size_t i = 0; i < capacity_; ++i)
        if (Slot& s = slots_[i]; s.link != 0 && s.pos >= 0 && size_t(s.pos) < n) s.pos = newPosition[size_t(s.pos)];
}

void LinkIndex::clear()
{
    if (capacity_) std::memset(slots_.get(), 0, capacity_ * sizeof(Slot));
    count_ = 0;
}

void LinkIndex::reserve(int n)
{
    const size_t want = capacityFor(n);
    if (want > capacity_) grow(want);
}

void LinkIndex::grow(size_t capacity)
{
    std::unique_ptr<Slot[]> old = std::move(slots_);
    const size_t oldCapacity = capacity_;
    allocate(capacity);
    clear();
    for (size_t i = 0; i < oldCapacity; ++i)
        if (old[i].link != 0) insert(old[i].link, old[i].pos);
}

std::vector<int> LinkIndex::build(const Link* links, int n, int room, int maxThreads)
{
    n = std::max(n, 0);
    allocate(capacityFor(std::max(room, n)));
    count_ = 0;
    std::vector<int> twice;
    // The table in a power of two of parts, each emptied and filled by one
    // thread with the Links whose probe starts in it: so its pages are first
    // touched there, and no two threads write one slot. A probe that would
    // run past the end of its part is left for the end, in order.
    int parts = std::min(sideBySideThreads(maxThreads), n / linksPerThread);
    parts = parts >= 2 ? int(std::bit_floor(unsigned(parts))) : 1;
    parts = int(std::min<size_t>(size_t(parts), capacity_ / 64));
    if (parts <= 1) {
        clear();
        for (int p = 0; p < n; ++p)
            if (links[p] != 0 && !insert(links[p], p)) twice.push_back(p);
        return twice;
    }
    struct Part {
        std::vector<int> twice, left;
        int count = 0;
    };
    std::vector<Part> done(static_cast<size_t>(parts));
    const size_t per = capacity_ / size_t(parts);
    readSideBySide(parts, 1, parts, [&](int from, int to, int) {
        for (int q = from; q < to; ++q) {
            Part& part = done[size_t(q)];
            const size_t lo = size_t(q) * per, hi = lo + per;
            std::memset(&slots_[lo], 0, per * sizeof(Slot));
            for (int p = 0; p < n; ++p) {
                const Link l = links[p];
                if (l == 0) continue;
                const size_t home = hash(l) & mask_;
                if (home < lo || home >= hi) continue;
                bool again = false;
                if (insertWithin(l, p, home, hi, again)) ++part.count;
                else (again ? part.twice : part.left).push_back(p);
            }
        }
    });
    std::vector<int> left;
    for (Part& part : done) {
        count_ += part.count;
        twice.insert(twice.end(), part.twice.begin(), part.twice.end());
        left.insert(left.end(), part.left.begin(), part.left.end());
    }
    // The earliest of equal Links never waits here behind a later one: both start in one part.
    std::sort(left.begin(), left.end());
    for (int p : left)
        if (!insert(links[p], p)) twice.push_back(p);
    std::sort(twice.begin(), twice.end());
    return twice;
}
