/*
 * Moves address pictures between the person record and the disk. All four operations go through
 * one walk over the addresses, which hands on the person's Link and the address index to tell the
 * pictures apart. The flag "PicOnDisk" in an address decides whether its picture is loaded,
 * written again or dropped from the record.
 */
#include "contacts/store/PersonPictures.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/settings/RecordImages.h"

#include <QImage>
#include <functional>

namespace {
constexpr int personPictureKind = 1;

void forEachAddress(Dict& person, const std::function<void(Dict&, int64_t link, int64_t idx)>& f)
{
    const Value* v = person.find(KEY("PersAdrArray"));
    if (!v || !v->isArray()) return;
    const int64_t link = dicLong(person, KEY("Link"));
    const Array addresses = v->toArray();
    // The index counts skipped entries too, so an address keeps its own index when a neighbour is
    // no dictionary.
    for (int i = 0; i < addresses.size(); ++i) {
        const Value* a = addresses.ptrAt(i);
        if (!a || !a->isDict()) continue;
        Dict d = a->toDict();
        f(d, link, i);
    }
}
} // namespace

bool personPicturesToDisk(Dict& person, bool onlyRecordHeld)
{
    if (!prefBool(KEY("PicsOnDisk"), false)) return false;
    bool written = false;
    forEachAddress(person, [&](Dict& adr, int64_t link, int64_t idx) {
        const Value* image = adr.find(KEY("Image"));
        if (!image || !image->isData()) return;
        if (onlyRecordHeld && dicBool(adr, KEY("PicOnDisk"))) return;
        QImage picture;
        picture.loadFromData(image->toData());
        saveRecordImage(adr, picture, personPictureKind, link, idx);
        written = true;
    });
    return written;
}

void loadPersonPictures(Dict& person)
{
    forEachAddress(person, [](Dict& adr, int64_t link, int64_t idx) {
        // An "Image" already in the address is left as it is and not read from disk again.
        if (dicBool(adr, KEY("PicOnDisk")) && !adr.contains(KEY("Image")))
            recordImage(adr, personPictureKind, link, idx);
    });
}

void deletePersonPictures(Dict& person)
{
    // Asks neither the setting nor "PicOnDisk", so the deletion is tried for each address.
    forEachAddress(person, [](Dict& adr, int64_t link, int64_t idx) {
        deleteRecordImage(adr, personPictureKind, link, idx);
    });
}

void dropPicturesKeptOnDisk(Dict& person)
{
    if (!prefBool(KEY("PicsOnDisk"), false)) return;
    forEachAddress(person, [](Dict& adr, int64_t, int64_t) {
        // Without the flag the picture stays, since the record may hold the only copy.
        if (dicBool(adr, KEY("PicOnDisk"))) adr.remove(KEY("Image"));
    });
}
