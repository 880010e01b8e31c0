/*
 * Saves reminders through CalendarEvents into a folder tree of .ics files and reads those files
 * back with parseIcsEvent. A record is tied to its event by the IcalId string in its Dict:
 * saveAppointment sets it when it makes an event, follows it to change or move the file, and drops
 * it when the reminder is cleared. The return value says whether the record changed, so a save
 * that only rewrites the file gives false. Messages are caught in LinesWindow or in the fixture's
 * prompts, and several tests check that nothing, or just one thing, was said.
 */
#include "contacts/calendar/CalendarEvents.h"

#include "core/access/PrefAccess.h"
#include "core/access/RecordAccess.h"
#include "core/shell/MessageWindow.h"
#include "core/state/Globals.h"
#include "core/units/DayNumbers.h"
#include "platform/IcsText.h"
#include "platform/VdirCalendarStore.h"
#include "support/Fakes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {
// Keeps message lines in order for comparison; the colour is dropped.
class LinesWindow : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor&) override { lines << text; }
    void bringToFront() override {}
    QStringList lines;
};

// A vdir with the calendars "Arbeit" (with its title in "displayname") and "privat".
class CalendarEventsTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        root = dataFolder() + QStringLiteral("calendars");
        QDir().mkpath(root + QStringLiteral("/work"));
        QDir().mkpath(root + QStringLiteral("/privat"));
        // Only "work" gets a displayname, so it is chosen as "Arbeit" while its files stay under
        // "work". "privat" has none and is chosen by its folder name.
        write(root + QStringLiteral("/work/displayname"), "Arbeit\n");
        write(root + QStringLiteral("/work/color"), "#3366ff\n");
        prefSetObject(KEY("IcalFolder"), Value(root));
        setMessageWindow(&window);
    }
    void TearDown() override
    {
        // The window is a member of the fixture, so the global pointer to it must be gone before
        // the fixture is destroyed.
        setMessageWindow(nullptr);
        GlobalsFixture::TearDown();
    }
    // The file is truncated on opening and closed when f goes out of scope, so a following read
    // sees just these bytes. A failing ASSERT leaves this helper only, not the calling test.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, the same as an empty file.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The QDateTime is in local time, like the expected values in the tests.
    static Date at(int y, int mo, int d, int h, int mi) { return dateOfDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi))); }
    // An appointment whose end equals its start, as for a person's reminder. An empty start means
    // that the reminder was cleared; idKey names the field of the record that holds the event's
    // id.
    CalendarBridge::Appointment reminder(std::optional<Date> start, const QString& calendar = QStringLiteral("Arbeit"))
    {
        CalendarBridge::Appointment a;
        a.title = QStringLiteral("Müller, Anna");
        a.start = start;
        a.end = start;
        a.calendar = calendar;
        a.notes = QStringLiteral("Angebot nachfassen");
        a.idKey = KEY("IcalId");
        return a;
    }
    // The path is built from the id the record holds now. Once a save has cleared or replaced the
    // id, this no longer leads to the old file, so a test that needs the old path has to take it
    // before.
    QString fileOf(const Dict& record, const QString& folder = QStringLiteral("work")) const
    {
        return root + QLatin1Char('/') + folder + QLatin1Char('/') + dicString(record, KEY("IcalId")) + QStringLiteral(".ics");
    }
    std::optional<CalendarEvent> eventIn(const QString& path) { return parseIcsEvent(read(path)); }

    QString root;
    LinesWindow window;
    CalendarEvents calendar;
    Dict record;
};
} // namespace

TEST_F(CalendarEventsTest, AReminderMakesOneEventThatKeepsItsIdWhenItMoves)
{
    // True because the record received a new id; the later saves in this test find that id and
    // give false.
    EXPECT_TRUE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30))));
    const QString id = dicString(record, KEY("IcalId"));
    ASSERT_FALSE(id.isEmpty());
    std::optional<CalendarEvent> e = eventIn(fileOf(record));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->id, id);
    EXPECT_EQ(e->title, QStringLiteral("Müller, Anna"));
    EXPECT_EQ(e->notes, QStringLiteral("Angebot nachfassen"));
    EXPECT_FALSE(e->allDay);
    EXPECT_EQ(e->start, QDateTime(QDate(2026, 12, 24), QTime(9, 30)));
    EXPECT_EQ(e->end, e->start);

    // Another date: the same event, moved; the record is not changed.
    CalendarBridge::Appointment later = reminder(at(2027, 1, 5, 14, 0));
    later.notes = QStringLiteral("Zweiter Anlauf");
    EXPECT_FALSE(calendar.saveAppointment(record, later));
    EXPECT_EQ(dicString(record, KEY("IcalId")), id);
    e = eventIn(fileOf(record));
    ASSERT_TRUE(e);
    EXPECT_EQ(e->start, QDateTime(QDate(2027, 1, 5), QTime(14, 0)));
    EXPECT_EQ(e->notes, QStringLiteral("Zweiter Anlauf"));

    // Another calendar chosen: the file goes there, with its id.
    EXPECT_FALSE(calendar.saveAppointment(record, reminder(at(2027, 1, 5, 14, 0), QStringLiteral("privat"))));
    EXPECT_FALSE(QFileInfo::exists(fileOf(record, QStringLiteral("work"))));
    EXPECT_TRUE(QFileInfo::exists(fileOf(record, QStringLiteral("privat"))));
    // One file in the new folder and none in the old one: the event was moved, not copied, and no
    // second one was made.
    EXPECT_EQ(QDir(root + QStringLiteral("/privat")).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(window.lines.isEmpty()) << window.lines.join(QLatin1Char('\n')).toStdString();
}

// Midnight counts as "no time given" only if the end is missing or also midnight. From 0:00 to
// 10:00 stays a timed event, and so does 1:00 without an end.
TEST_F(CalendarEventsTest, MidnightWithoutATimedEndIsAllDay)
{
    struct Case {
        int startHour, startMinute;
        std::optional<std::pair<int, int>> end;  // hour and minute on the start's day; none: no end
        bool allDay;
    } cases[] = {
        {0, 0, std::nullopt, true},      // bookings, articles, documents
        {0, 0, std::pair{0, 0}, true},   // a person's reminder: end = start
        {9, 30, std::pair{9, 30}, false},
        {0, 0, std::pair{10, 0}, false},
        {1, 0, std::nullopt, false},
    };
    for (const Case& c : cases) {
        // A new record for each case, so each save makes an event of its own and returns true.
        Dict r;
        // On 29 March 2026 the clocks go forward in Central Europe and the day has 23 hours there;
        // the all-day event must still end on the next date.
        CalendarBridge::Appointment a = reminder(at(2026, 3, 29, c.startHour, c.startMinute));
        a.end = c.end ? std::optional<Date>(at(2026, 3, 29, c.end->first, c.end->second)) : std::nullopt;
        ASSERT_TRUE(calendar.saveAppointment(r, a));
        std::optional<CalendarEvent> e = eventIn(fileOf(r));
        ASSERT_TRUE(e);
        EXPECT_EQ(e->allDay, c.allDay) << c.startHour << ":" << c.startMinute;
        if (c.allDay) {
            // DTEND is exclusive in iCalendar, so an event on the 29th alone ends on the 30th.
            EXPECT_TRUE(read(fileOf(r)).contains("DTSTART;VALUE=DATE:20260329\r\nDTEND;VALUE=DATE:20260330\r\n"));
            EXPECT_EQ(e->start.date(), QDate(2026, 3, 29));
        }
    }
}

TEST_F(CalendarEventsTest, ClearingTheReminderRemovesTheEventAlsoWithNoCalendarChosen)
{
    // Clearing has to find the event by the record's id alone, since the calendar chosen at that
    // moment may be "Kein Eintrag" or empty.
    for (const QString& chosenWhenCleared : {QStringLiteral("Arbeit"), QStringLiteral("Kein Eintrag"), QString()}) {
        Dict r;
        ASSERT_TRUE(calendar.saveAppointment(r, reminder(at(2026, 12, 24, 9, 30))));
        // Taken before clearing, because the id that makes up the path is gone afterwards.
        const QString path = fileOf(r);
        ASSERT_TRUE(QFileInfo::exists(path));
        EXPECT_TRUE(calendar.saveAppointment(r, reminder(std::nullopt, chosenWhenCleared)));
        EXPECT_FALSE(QFileInfo::exists(path)) << chosenWhenCleared.toStdString();
        EXPECT_FALSE(dicHas(r, KEY("IcalId")));
    }
    // No calendar chosen while the reminder stays: the event is left as it is.
    ASSERT_TRUE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30))));
    const QByteArray before = read(fileOf(record));
    // The new date is not carried over either: with no calendar chosen the file stays the same
    // byte for byte, and the record keeps its id for later saves.
    EXPECT_FALSE(calendar.saveAppointment(record, reminder(at(2027, 2, 2, 8, 0), QStringLiteral("Kein Eintrag"))));
    EXPECT_EQ(read(fileOf(record)), before);
    EXPECT_TRUE(dicHas(record, KEY("IcalId")));
    // Nothing to make or remove.
    Dict none;
    // Neither an id nor a start: there is nothing to do and the record stays unchanged, hence
    // false.
    EXPECT_FALSE(calendar.saveAppointment(none, reminder(std::nullopt)));
}

TEST_F(CalendarEventsTest, AnEventDeletedOutsideIsReportedAndReplaced)
{
    ASSERT_TRUE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30))));
    const QString id = dicString(record, KEY("IcalId"));
    ASSERT_TRUE(QFile::remove(fileOf(record)));

    // True although the record already had an id: the file behind it is gone, so a new event is
    // made and its id replaces the old one. The message names the old id.
    EXPECT_TRUE(calendar.saveAppointment(record, reminder(at(2026, 12, 27, 9, 30))));
    EXPECT_EQ(window.lines.value(0), QStringLiteral("Kalender-ID %1 ist nicht mehr vorhanden").arg(id));
    EXPECT_NE(dicString(record, KEY("IcalId")), id);
    EXPECT_TRUE(QFileInfo::exists(fileOf(record)));

    ASSERT_TRUE(QFile::remove(fileOf(record)));
    window.lines.clear();
    // Clearing also reports the lost file, once, and still drops the id; otherwise the record
    // would go on pointing to an event that does not exist.
    EXPECT_TRUE(calendar.saveAppointment(record, reminder(std::nullopt)));
    EXPECT_EQ(window.lines.size(), 1);
    EXPECT_FALSE(dicHas(record, KEY("IcalId")));
}

TEST_F(CalendarEventsTest, AnIdFromARecordNeverNamesAFileOutsideTheCalendars)
{
    // The file lies in the data folder, one level above the calendars. Seen from "calendars/work",
    // "../../victim" plus ".ics" leads exactly here; seen from "calendars", "../victim" does.
    write(dataFolder() + QStringLiteral("victim.ics"), "keep");
    for (const QString& id : {QStringLiteral("../../victim"), QStringLiteral("../victim"), QStringLiteral(".hidden"),
                              QStringLiteral("a/b")}) {
        Dict r;
        dicSetString(r, KEY("IcalId"), id);
        // Such an id is dropped from the record like that of a lost event, without any file being
        // touched.
        EXPECT_TRUE(calendar.saveAppointment(r, reminder(std::nullopt)));
        EXPECT_FALSE(dicHas(r, KEY("IcalId")));
    }
    EXPECT_EQ(read(dataFolder() + QStringLiteral("victim.ics")), QByteArray("keep"));
}

TEST_F(CalendarEventsTest, ACalendarThatIsMissingOrCannotBeWrittenLeavesTheRecordWithoutEvent)
{
    // No calendar has this title or folder name. The message names both the calendar and the
    // appointment, and the record gets no id.
    EXPECT_FALSE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30), QStringLiteral("Urlaub"))));
    EXPECT_EQ(window.lines.value(0), QStringLiteral("Kalender \"Urlaub\" für \"Müller, Anna\" existiert nicht"));
    EXPECT_FALSE(dicHas(record, KEY("IcalId")));

    // A calendar folder where no file can be made (even root cannot write into /proc).
    ASSERT_TRUE(QFile::link(QStringLiteral("/proc/self/fdinfo"), root + QStringLiteral("/readonly")));
    window.lines.clear();
    EXPECT_FALSE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30), QStringLiteral("readonly"))));
    ASSERT_EQ(window.lines.size(), 1);
    // Only the fixed first line is compared; what follows the line break is left open.
    EXPECT_TRUE(window.lines[0].startsWith(QStringLiteral("Kalender-Eintrag konnte nicht erstellt oder geändert werden\n")));
    // The id may enter the record only after the file was written, or the next save would look for
    // an event that was never made.
    EXPECT_FALSE(dicHas(record, KEY("IcalId")));
}

TEST_F(CalendarEventsTest, AMissingFolderIsSaidOnceAndUsedOnceItIsThere)
{
    QDir(root).removeRecursively();
    prompts.expectMessage();
    EXPECT_FALSE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30))));
    EXPECT_FALSE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30))));
    // Another kind of call on the same object, and still no second message. The one shown carries
    // the name of the action that met the missing folder first, "Termin speichern".
    EXPECT_FALSE(calendar.calendars(QStringLiteral("Kalender abfragen")));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(root));
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("Termin speichern")));

    // The new folder has no displayname, so the calendar is now chosen as "work". The same object
    // finds it, which shows that the earlier failure is not remembered as final.
    QDir().mkpath(root + QStringLiteral("/work"));
    EXPECT_TRUE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30), QStringLiteral("work"))));
    EXPECT_EQ(prompts.shown.size(), 1u);
}

TEST_F(CalendarEventsTest, AClientMachineNeverTouchesTheCalendar)
{
    // Date and calendar are valid, so this setting alone keeps the save from making a file.
    prefSetLong(KEY("ClientServer"), 2);
    EXPECT_FALSE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30))));
    EXPECT_TRUE(QDir(root + QStringLiteral("/work")).entryList({QStringLiteral("*.ics")}, QDir::Files).isEmpty());
}

TEST_F(CalendarEventsTest, WhatAnotherProgramAddedToTheEventStays)
{
    ASSERT_TRUE(calendar.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30))));
    QByteArray text = read(fileOf(record));
    // Puts a foreign property and a foreign alarm inside the event, just before its end, as
    // another calendar program could have done.
    text.replace("END:VEVENT", "CATEGORIES:Kunden\r\nBEGIN:VALARM\r\nACTION:AUDIO\r\nTRIGGER:-PT5M\r\nEND:VALARM\r\nEND:VEVENT");
    write(fileOf(record), text);

    CalendarBridge::Appointment a = reminder(at(2026, 12, 28, 10, 0));
    a.alarmMinutes = 15;
    EXPECT_FALSE(calendar.saveAppointment(record, a));
    text = read(fileOf(record));
    EXPECT_TRUE(text.contains("CATEGORIES:Kunden\r\n"));
    EXPECT_EQ(text.count("BEGIN:VALARM"), 1);  // the event's alarms are replaced by ours
    std::optional<CalendarEvent> e = parseIcsEvent(text);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->alarmMinutes, 15);
    // Foreign lines are carried over, but the properties we write ourselves must replace the old
    // ones, or each save would add another SUMMARY.
    EXPECT_EQ(text.count("SUMMARY:"), 1);
}

// Event files another program wrote badly: what does not parse is not carried
// into the file we write, what does is kept, and our event reads back after
// every save (none nests one more event into the file).
TEST_F(CalendarEventsTest, WhatDoesNotParseInAnotherProgramsFileIsLeftOut)
{
    const struct {
        const char* name;
        const char* text;
        // Must occur exactly once after each save, directly followed by a line break.
        std::vector<const char*> kept;
        // Must not occur anywhere in the file. "SUMMARY:alt" is here because our title replaces
        // it, though it parses well; "verschluckt" goes because its event lies inside the alarm
        // that never ends.
        std::vector<const char*> left;
    } cases[] = {
        {"an event that never ends",
         "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Arbeit\r\nBEGIN:VEVENT\r\nUID:fremd@example\r\nDTSTART:20261224T083000Z\r\n"
         "CATEGORIES:Kunden\r\nEND:VEVENT\r\nBEGIN:VEVENT\r\nUID:halb\r\nSUMMARY:abgebrochen\r\nEND:VCALENDAR\r\n",
         {"X-WR-CALNAME:Arbeit", "CATEGORIES:Kunden"},
         {"halb", "abgebrochen"}},
        {"an event without a calendar",
         "BEGIN:VEVENT\nUID:fremd@example\nDTSTART:20261224T083000Z\nSUMMARY:alt\nCATEGORIES:Kunden\nEND:VEVENT\n",
         {"CATEGORIES:Kunden"},
         {"SUMMARY:alt"}},
        {"an alarm that never ends",
         "BEGIN:VCALENDAR\r\nX-WR-CALNAME:Arbeit\r\nBEGIN:VALARM\r\nTRIGGER:-PT5M\r\nBEGIN:VEVENT\r\n"
         "UID:fremd@example\r\nDTSTART:20261224T083000Z\r\nCATEGORIES:verschluckt\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
         {"X-WR-CALNAME:Arbeit"},
         {"TRIGGER:-PT5M", "verschluckt"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The id is set by hand, as if the record had long been tied to this event. The save must
        // therefore find the file and return false, even where its only event cannot be read.
        dicSetString(record, KEY("IcalId"), QStringLiteral("fremd@example"));
        write(fileOf(record), c.text);
        // The second save reads what the first one wrote, so anything nested or doubled by the
        // first would show up in the counts. The date moves from 5 to 6 January, which proves that
        // the file was really written again.
        for (int save = 0; save < 2; ++save) {
            CalendarBridge::Appointment a = reminder(at(2027, 1, 5 + save, 14, 0));
            a.alarmMinutes = 15;
            EXPECT_FALSE(calendar.saveAppointment(record, a)) << "the event was there";
            const QByteArray text = read(fileOf(record));
            std::optional<CalendarEvent> e = parseIcsEvent(text);
            ASSERT_TRUE(e) << text.toStdString();
            EXPECT_EQ(e->id, QStringLiteral("fremd@example"));
            EXPECT_EQ(e->title, QStringLiteral("Müller, Anna"));
            EXPECT_EQ(e->start, QDateTime(QDate(2027, 1, 5 + save), QTime(14, 0)));
            EXPECT_EQ(e->alarmMinutes, 15);
            EXPECT_EQ(text.count("BEGIN:VCALENDAR"), 1);
            EXPECT_EQ(text.count("BEGIN:VEVENT"), 1);
            // The line break put in front lets the BEGIN at the very start of the file count too.
            // Anchoring both words to a line start keeps text inside a value from being counted.
            EXPECT_EQ(("\n" + text).count("\nBEGIN:"), text.count("\nEND:")) << "every component ends";
            for (const char* line : c.kept) EXPECT_EQ(text.count(QByteArray(line) + "\r\n"), 1) << line;
            for (const char* gone : c.left) EXPECT_FALSE(text.contains(gone)) << gone;
        }
    }
    EXPECT_TRUE(window.lines.isEmpty()) << window.lines.join(QLatin1Char('\n')).toStdString();
}

// Needs no fixture, since it goes from event to text and back without touching a folder. Title and
// notes hold the characters that iCalendar escapes: semicolon, comma, backslash and line break.
TEST(IcsText, TextsSurviveEscapingAndFolding)
{
    CalendarEvent e;
    e.id = QStringLiteral("abc@tavolin");
    e.title = QStringLiteral("Schmidt; Meier, Söhne \\ Töchter");
    // The 60 letters alone take 120 octets, so the notes cannot fit on one line and must be
    // folded.
    e.notes = QStringLiteral("Zeile 1\nZeile 2 ") + QString(60, QChar(0x00E4));  // long, with two-byte characters
    e.start = e.end = QDateTime(QDate(2026, 5, 1), QTime(8, 15));
    const QByteArray text = icsEventText(e, {}, QDateTime(QDate(2026, 1, 1), QTime(0, 0), QTimeZone::utc()));
    for (const QByteArray& line : text.split('\n')) EXPECT_LE(line.size(), 76) << line.toStdString();  // 75 and the CR
    std::optional<CalendarEvent> back = parseIcsEvent(text);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->title, e.title);
    EXPECT_EQ(back->notes, e.notes);
    EXPECT_EQ(back->start, e.start);
    // A calendar without an event gives no event at all, not an empty one.
    EXPECT_FALSE(parseIcsEvent("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n"));
}

TEST_F(CalendarEventsTest, WithoutASettingTheUsersCalendarFolderServesAndIsNotWrittenIntoTheCompany)
{
    // The environment belongs to the whole process, so the old state is put back at the end. The
    // flag is needed because qgetenv returns an empty array for an unset variable as well as for
    // an empty one.
    const bool wasSet = qEnvironmentVariableIsSet("XDG_DATA_HOME");
    const QByteArray saved = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(dataFolder() + QStringLiteral("xdg")));
    QDir().mkpath(dataFolder() + QStringLiteral("xdg/calendars/home"));
    // SetUp has set this preference; without removing it the default folder would not come into
    // play.
    prefs.remove(KEY("IcalFolder"));
    EXPECT_EQ(CalendarEvents::defaultFolder(), dataFolder() + QStringLiteral("xdg/calendars"));
    CalendarEvents own;
    EXPECT_TRUE(own.saveAppointment(record, reminder(at(2026, 12, 24, 9, 30), QStringLiteral("home"))));
    EXPECT_TRUE(QFileInfo::exists(dataFolder() + QStringLiteral("xdg/calendars/home/") + dicString(record, KEY("IcalId")) +
                                  QStringLiteral(".ics")));
    // The default is only used, not stored: written into the preferences, one user's home folder
    // would become the setting of the company.
    EXPECT_FALSE(prefHas(KEY("IcalFolder")));
    // The checks above are EXPECTs, which go on after a failure, so a failed one does not skip
    // this restore.
    if (wasSet) qputenv("XDG_DATA_HOME", saved);
    else qunsetenv("XDG_DATA_HOME");
}
