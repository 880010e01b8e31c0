#pragma once
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <variant>

// One argument of a message pattern.
class FormatArg {
public:
    FormatArg(int v) : v_(int64_t(v)) {}
    FormatArg(long v) : v_(int64_t(v)) {}
    FormatArg(long long v) : v_(int64_t(v)) {}
    FormatArg(unsigned v) : v_(int64_t(v)) {}
    FormatArg(unsigned long v) : v_(int64_t(v)) {}
    FormatArg(unsigned long long v) : v_(int64_t(v)) {}
    FormatArg(double v) : v_(v) {}
    FormatArg(const QString& s) : v_(s) {}
    FormatArg(const char* s) : v_(QString::fromUtf8(s)) {}

    const std::variant<int64_t, double, QString>& value() const { return v_; }

private:
    std::variant<int64_t, double, QString> v_;
};

// Fills a pattern with "%@", "%ld", "%lld", "%d", "%lX", "%.1f", "%5ld", "%1$@"
// and the like. It never reads beyond its arguments: a missing argument is left
// empty and an argument of another kind is shown as well as it can be, so a
// pattern from a table or a file can never misbehave.
QString formatText(const QString& pattern, std::initializer_list<FormatArg> args);

template <class... A>
QString fmt(const QString& pattern, const A&... args)
{
    return formatText(pattern, {FormatArg(args)...});
}
