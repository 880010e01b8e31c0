#pragma once
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// An interned dictionary key: one shared text per distinct key, compared by
// identity. Records hold Keys, never copies of their key strings.
class Key {
public:
    Key();  // the empty key
    Key(const char* utf8);
    Key(const QString& text);
    Key(QLatin1StringView text);

    const QString& text() const { return *text_; }
    uintptr_t id() const { return reinterpret_cast<uintptr_t>(text_); }
    bool isEmpty() const { return text_->isEmpty(); }

    friend bool operator==(Key a, Key b) { return a.text_ == b.text_; }
    friend bool operator!=(Key a, Key b) { return a.text_ != b.text_; }
    // Identity order: stable within a run, not alphabetical.
    friend bool operator<(Key a, Key b) { return a.text_ < b.text_; }

    // Number of distinct keys interned so far.
    static int internedCount();

    // The key of a text read from a file or sent by a peer. Interned keys live
    // for the whole run, so what outside data may add is bounded: a text not
    // interned yet gives nothing once outside keys have used up their share
    // (maxOutsideKeys keys or maxOutsideChars characters). The program's own
    // keys are never refused.
    static std::optional<Key> fromOutside(const QString& text);
    static constexpr int maxOutsideKeys = 1 << 16;
    static constexpr qsizetype maxOutsideChars = qsizetype(1) << 22;

    // What outside data have added, and the limits in force (a test may lower them).
    struct OutsideShare {
        int keys = 0;
        qsizetype chars = 0;
    };
    static OutsideShare outsideUsed();
    static OutsideShare outsideLimits();
    static void setOutsideLimits(OutsideShare limits);

private:
    explicit Key(const QString* interned) : text_(interned) {}
    static const QString* intern(const QString& text);
    const QString* text_;
};

template <>
struct std::hash<Key> {
    size_t operator()(Key k) const noexcept { return std::hash<uintptr_t>()(k.id()); }
};

// A key interned once per call site: KEY("Name").
#define KEY(literal) ([]() -> ::Key { static const ::Key k_(literal); return k_; }())
