#pragma once
#include "core/values/RichText.h"
#include "framework/store/Link.h"

#include <cstdint>
#include <functional>

class RecordStore;

// Where an editor that edits a text for a caller writes it: the text of a
// record (a pick list's record, a form layout's text of one document kind).
class EditorTextTarget {
public:
    virtual ~EditorTextTarget() = default;
    // Writes the text into the record and marks it changed; false when the
    // record is gone meanwhile (nothing is written then).
    virtual bool takeText(const RichText& text) = 0;
    // The editor took the text and closes: the window that shows it lays it out again.
    virtual void textTaken() {}
};

// A record of a store, found again by its Link: its "Text", or with a kind of
// 0 or more the "Text" of entry `kind` of its "ArtArray" (a form layout's
// text of that document kind). An empty text removes the key. A record that
// is gone, or that has no such entry, receives nothing.
class RecordTextTarget : public EditorTextTarget {
public:
    RecordTextTarget(RecordStore& store, Link link, int64_t kind = -1, std::function<void()> taken = {});
    bool takeText(const RichText& text) override;
    void textTaken() override;

private:
    RecordStore* store_;
    Link link_;
    int64_t kind_;
    std::function<void()> taken_;
};
