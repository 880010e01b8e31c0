#pragma once
#include <QString>

// The run-state switches of the form engine are set for a scope and put back
// when it ends, however it ends, so that no run leaves them to the next one.
template <class T>
class ScopedValue {
public:
    ScopedValue(T& place, T value) : place_(place), saved_(place) { place_ = value; }
    ~ScopedValue() { place_ = saved_; }
    ScopedValue(const ScopedValue&) = delete;
    ScopedValue& operator=(const ScopedValue&) = delete;

private:
    T& place_;
    T saved_;
};

// The zoom of a layout run (output and reports lay out at 1.0).
class FormZoomGuard : ScopedValue<double> {
public:
    explicit FormZoomGuard(double zoom);
};

// Text output: every placed row is appended to text() while the guard lives.
class TextOutGuard {
public:
    TextOutGuard();
    QString& text() { return buffer_; }

private:
    QString buffer_;
    ScopedValue<QString*> set_;
};

// A text file of the rows alone: while the guard lives the engine neither
// measures nor keeps the rows' items and breaks no pages, since a file has
// none. With csv a placeholder's value inside a quoted field of its line
// ("...") has its double quotes doubled, as CSV readers expect.
class TextFileOutGuard : public TextOutGuard {
public:
    explicit TextFileOutGuard(bool csv);

private:
    ScopedValue<bool> textOnly_, csv_;
};

// Layout without output: place_row and placeText do nothing.
class SuppressOutputGuard : ScopedValue<bool> {
public:
    SuppressOutputGuard();
};

// A run that lays out only a document's mail text.
class MailTextModeGuard : ScopedValue<bool> {
public:
    MailTextModeGuard();
};
