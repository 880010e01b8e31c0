/*
 * Keeps the templates of serial mails and sends one mail per person from a template. Sending makes
 * the person the record context, expands subject and text through the form services and hands the
 * mail over; only then does it write the note into the person and call the callback. The template
 * store is one shared object that is matched to the settings at each access.
 */
#include "contacts/serial/SerialMails.h"

#include "contacts/functions/PersonAddress.h"
#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/mail/MailHandover.h"
#include "core/neighbours/FormServices.h"
#include "core/text/Format.h"
#include "core/units/Clock.h"
#include "core/units/DateText.h"
#include "core/units/DayNumbers.h"
#include "framework/store/DictStore.h"

Array mailTextArray() { return prefArray(KEY("EmailTextArray")); }

DictStore& mailTextStore()
{
    static DictStore store(QStringLiteral("MailTextListbox"));
    store.setSetDeleteFlag(true);
    // The templates are saved with the company's settings, which every save writes.
    store.setChangeFlag(QStringLiteral("Person"));
    // A company start brings its own settings.
    if (const Array a = mailTextArray(); !a.sameAs(store.data())) store.setData(a);
    return store;
}

Dict newMailText(const Array& templates)
{
    Dict d;
    // The number is the count plus one, so three templates give "Name 4".
    dicSetString(d, KEY("Name"), fmt(QStringLiteral("Name %ld"), int64_t(templates.size()) + 1));
    dicSetString(d, KEY("EmailSubject"), QStringLiteral("Betreff"));
    dicSetString(d, KEY("EmailText"), QStringLiteral("Text"));
    return d;
}

std::optional<QString> personWithoutEmail(const std::vector<Dict>& persons)
{
    for (const Dict& p : persons)
        if (persAdrString(p, KEY("E-Mail"), 0).trimmed().isEmpty()) return persAdrName1Disp(p, 0);
    return std::nullopt;
}

void noteMailInInfo(Dict& person, const QString& subject)
{
    // Works on a deep copy, so the stored text stays as it is until the set below replaces it.
    RichText info = dicAttributedString(person, KEY("Info")).deepCopy();
    info.append(QStringLiteral("\n") + dateText(dateOfDateTime(programClock().now()), 1) + QStringLiteral(" Mail: ")
                    + subject,
                Dict());
    if (info.isEmpty()) person.remove(KEY("Info"));
    else person.set(KEY("Info"), Value(info));
}

namespace {
QString expanded(const QString& text)
{
    const RichText t(text);
    return formServices().layoutLine(t, 0, t.length()).text();
}
} // namespace

int sendSerialMails(const std::vector<Dict>& persons, const Dict& templ, const std::function<void(Dict&)>& changed)
{
    const QString subject = dicString(templ, KEY("EmailSubject"));
    const QString text = dicString(templ, KEY("EmailText"));
    int sent = 0;
    for (Dict p : persons) {
        // Must come before the two expansions below, which fill the placeholders from this
        // context.
        formServices().setRecordContext(p, persAdrLong(p, 0, KEY("Link")), -1);
        MailRequest mail;
        mail.recipientName = persAdrName1Disp(p, 0);
        mail.recipients = persAdrString(p, KEY("E-Mail"), 0);
        mail.subject = expanded(subject);
        mail.body = expanded(text);
        mail.purpose = QStringLiteral("möchte eine Mail schicken");
        // A mail that is not taken ends the run before the note and the count: with a failure at
        // the third person, two are noted and 2 is returned.
        if (!mailHandover().sendMailWithAttachments(mail)) break;
        noteMailInInfo(p, mail.subject);
        if (changed) changed(p);
        ++sent;
    }
    return sent;
}
