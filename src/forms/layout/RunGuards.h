#pragma once
#include <QString>

// The run-state switches of the form engine are set for a scope and put back
// when it ends, however it ends, so that no run leaves them to the next one.

// The zoom of a layout run (output and reports lay out at 1.0).
class FormZoomGuard {
public:
    explicit FormZoomGuard(double zoom);
    ~FormZoomGuard();
    FormZoomGuard(const FormZoomGuard&) = delete;
    FormZoomGuard& operator=(const FormZoomGuard&) = delete;

private:
    double saved_;
};

// Text output: every placed row is appended to text() while the guard lives.
class TextOutGuard {
public:
    TextOutGuard();
    ~TextOutGuard();
    TextOutGuard(const TextOutGuard&) = delete;
    TextOutGuard& operator=(const TextOutGuard&) = delete;
    QString& text() { return buffer_; }

private:
    QString buffer_;
    QString* saved_;
};

// Layout without output: place_row and placeText do nothing.
class SuppressOutputGuard {
public:
    SuppressOutputGuard();
    ~SuppressOutputGuard();
    SuppressOutputGuard(const SuppressOutputGuard&) = delete;
    SuppressOutputGuard& operator=(const SuppressOutputGuard&) = delete;

private:
    bool saved_;
};

// A run that lays out only a document's mail text.
class MailTextModeGuard {
public:
    MailTextModeGuard();
    ~MailTextModeGuard();
    MailTextModeGuard(const MailTextModeGuard&) = delete;
    MailTextModeGuard& operator=(const MailTextModeGuard&) = delete;

private:
    bool saved_;
};
