#pragma once
#include "core/ui/RecordMenuItem.h"
#include "core/values/Values.h"
#include "framework/store/Link.h"

#include <QString>
#include <optional>
#include <vector>

class Documents;
class DictStore;

// The additional texts of a document: the rich text above its lines
// ("FaktZusatzTextOben") and the one below them ("FaktZusatzText"), with the
// flag that starts the lower one on a new page ("ZusatzNewPage", one for
// both). The editor works on a copy; the document is written only by store().
// The document is named by its Link and found again before every use.
class ZusatztextEdit {
public:
    enum class Opened { Ok, NoDocument, NoFormText };
    // Opens on the upper or lower text of document fPos. A document without a
    // text for the place starts with the text its form holds there; when the
    // document has no form text either, nothing opens (NoFormText).
    Opened begin(Documents& docs, int fPos, bool upper);

    bool upper() const { return upper_; }
    Link documentLink() const { return docLink_; }
    // The document's table index now, -1 when it is gone.
    int fPos() const;
    // "Oberen Zusatztext ändern", "Unteren Zusatztext ändern".
    QString title() const;
    // What the editor starts with.
    const RichText& text() const { return text_; }
    bool newPage() const { return newPage_; }

    // Writes the text (an empty one removes the key, so that the next opening
    // starts from the form again) and the new-page flag, and marks the
    // document changed. False when the document is gone.
    bool store(const RichText& text, bool newPage);

    // The stored texts that are not deleted, tag their Link.
    std::vector<RecordMenuItem> storedTexts() const;
    // A copy of the stored text with the Link; none when it is missing or deleted.
    std::optional<RichText> storedText(Link link) const;

private:
    Documents* docs_ = nullptr;
    Link docLink_ = 0;
    bool upper_ = false;
    bool newPage_ = false;
    RichText text_;
};

// The text a form holds for the upper (line kind "#OZ") or lower ("#Z") place:
// the rest of each such line after its kind, with its attributes and a line
// break. A kind is read only at the start of a line and only as itself, so
// "#Z" takes neither "#Z1" nor a "#Z" inside other text.
RichText formZusatztext(const RichText& formText, bool upper);

// The list of stored texts ("ZusatztextArray"): saved with the documents,
// softly deleted, its manual order shared with the other machines.
void setUpZusatztextStore(DictStore& store);
// Appends a stored text holding a copy of `text`, named "Neuer Zusatztext"
// (new Link, creation time, marked changed and queued for the others). The
// store's index of the new entry, -1 when the list is full.
int addStoredZusatztext(DictStore& store, const RichText& text);
