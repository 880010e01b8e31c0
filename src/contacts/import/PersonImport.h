#pragma once
#include "contacts/import/ImportText.h"
#include "core/values/Values.h"

#include <QStringList>
#include <vector>

class Persons;

// The person text import: one person or firm a line, the fields in a fixed
// order (names, street, postcode, town, country, telephone numbers, e-mail,
// salutation, remarks, group name, number, reference, VAT id, bank, birthday).
// The file is read into a plan first; the user sees what it would add and
// which lines it refuses, and only then is the plan applied, as a whole.

// The number of fields a line is read into; further fields are ignored.
constexpr int personImportFields = 23;

// Writes the fields of one line into the person: address 0 and the person's
// own keys as the field order gives them; an empty field leaves its key
// unset; the group name puts the person into the first group of that name
// (ignoring case), an unknown one is ignored; the birthday ("d.M.yyyy", else
// "yyyy-MM-dd") is stored at 12:00. The number (field 16) is left to the caller.
void importPersonLine(const Persons& pers, const QStringList& fields, Dict& person);

struct StagedPerson {
    int line = 0;
    QStringList fields;
};

struct PersonImportPlan {
    ImportCharset charset = ImportCharset::Utf8;
    bool newNumbers = true;
    std::vector<StagedPerson> persons;
    ImportSummary summary;
};

// Reads the file's lines (nothing changes). Refused: a line with an unreadable
// birthday, and with the file's numbers kept a number another person that is
// not deleted has, or an earlier line of the file (an empty number too).
PersonImportPlan planPersonImport(const Persons& pers, const QByteArray& bytes, ImportCharset charset,
                                  const QString& separators, bool newNumbers);

// Adds the plan's persons as new records (Link, defaults, marked changed),
// numbered anew or with the file's numbers. The number of persons added.
int applyPersonImport(Persons& pers, const PersonImportPlan& plan);
