#pragma once
#include "core/values/Values.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class DictStore;

// The company's templates of serial e-mails (setting "EmailTextArray"):
// "Name", "Link", "EmailSubject", "EmailText" and the pick-list keys. The
// array is made empty when the setting has none.
Array mailTextArray();
// The store over that array: soft deletion and change stamps, so that the
// templates travel to the other machines like the other shared lists.
DictStore& mailTextStore();

// A template that is not stored yet, numbered after the templates there are.
Dict newMailText(const Array& templates);

// The display name of the first person without an e-mail address on its first
// address, or none when every one has one.
std::optional<QString> personWithoutEmail(const std::vector<Dict>& persons);

// One mail per person, in order: subject and text of the template expanded
// with the person as the placeholders' record, handed to the mail program
// (no attachments), and a line "<date> Mail: <subject>" appended to the
// person's "Info". Stops at the first mail the mail program did not take.
// Answers how many were handed over; `changed` is told of each noted person.
int sendSerialMails(const std::vector<Dict>& persons, const Dict& templ, const std::function<void(Dict&)>& changed);

// The line the person's "Info" gets for a mail sent today.
void noteMailInInfo(Dict& person, const QString& subject);
