#pragma once
#include "core/values/Values.h"

#include <QImage>
#include <cstdint>
#include <map>
#include <vector>

class Persons;
class RecordEdit;

// What the person dialog hands over when it stores, beside its working copy.
struct PersonStoreRequest {
    bool ask = false;              // "Datensatz wurde geändert" is asked first
    int64_t adrIdx = 0;            // the address on show
    bool borrowedAddress = false;  // it names another customer: no double check
    int64_t faktLink = -1;         // the document the dialog was opened from
    // Pictures the user gave the addresses (by address index; a null picture
    // removes one), already in the working copy; their files are written
    // once the person is stored.
    std::map<int64_t, QImage> pictures {};
};

enum class PersonStoreResult {
    Stored,     // written and marked changed
    Unchanged,  // nothing edited: nothing written, nothing marked
    Discarded,  // "Nicht sichern": the record stays as it was
    Refused,    // a check failed or the user went back: the dialog stays open
};

// The store step of the person dialog (collectData): the customer number
// (there and not used by another person), the double check, the question,
// the size check with the sync's measure; then the working copy goes into
// the record, and only then what reaches beyond it: picture files, the
// calendar event, the Address Book, the document's customer name, the
// groups' member counts and the list's re-sort. A deleted person stored without an edit stays deleted;
// one stored with an edit is taken back. Running figures (status, turnover,
// last invoice) changed meanwhile are kept unless the user changed them.
PersonStoreResult storePerson(Persons& pers, RecordEdit& edit, PersonStoreRequest request);

// The figures of a person that the documents keep up to date.
const std::vector<Key>& personRunningFigures();
