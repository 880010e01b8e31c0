/*
 * Writes an edited text back into a store record that is looked up by its Link at the moment of
 * writing, since its index may have changed while the editor was open.
 */
#include "framework/editor/EditorTarget.h"

#include "core/access/RecordAccess.h"
#include "framework/store/RecordStore.h"

RecordTextTarget::RecordTextTarget(RecordStore& store, Link link, int64_t kind, std::function<void()> taken)
    : store_(&store), link_(link), kind_(kind), taken_(std::move(taken))
{
}

bool RecordTextTarget::takeText(const RichText& text)
{
    const int index = store_->indexOfLink(link_);
    if (index < 0) return false;
    Dict record = store_->dict(index);
    // Dict copies share their content, so a key set through holder lands in the stored record.
    Dict holder = record;
    if (kind_ >= 0) {
        const Value* kinds = record.find(KEY("ArtArray"));
        if (!kinds || !kinds->isArray() || kind_ >= kinds->toArray().size()) return false;
        const Value entry = kinds->toArray().at(int(kind_));
        if (!entry.isDict()) return false;
        holder = entry.toDict();
    }
    // The deep copy keeps later edits out of the record.
    if (text.isEmpty()) holder.remove(KEY("Text"));
    else holder.set(KEY("Text"), Value(text.deepCopy()));
    store_->setChanged(index);
    return true;
}

void RecordTextTarget::textTaken()
{
    if (taken_) taken_();
}
