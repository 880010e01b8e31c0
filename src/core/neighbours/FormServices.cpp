/*
 * Keeps the form services in force, with the inert ones as the starting value, and gives those
 * their one answer of substance: the requested stretch of a line.
 */
#include "core/neighbours/FormServices.h"

namespace {
InertFormServices inert;
FormServices* current = &inert;
} // namespace

FormServices& formServices() { return *current; }
void setFormServices(FormServices* s) { current = s ? s : &inert; }

RichText InertFormServices::layoutLine(const RichText& text, int64_t start, int64_t length)
{
    // Without a form engine the line stays as written.
    const qsizetype from = qsizetype(std::clamp<int64_t>(start, 0, text.length()));
    // The start is clamped first, so the length is bounded by what remains: start 8 and length 5
    // in a text of 10 characters give 2.
    const qsizetype n = qsizetype(std::clamp<int64_t>(length, 0, text.length() - from));
    return RichText(text.text().mid(from, n));
}
