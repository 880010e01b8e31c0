/*
 * Checks the exchange between the person store and a folder of vCard files, in both directions.
 * The fixture points the preferences at an empty folder; a test then exports a person or writes a
 * card by hand, lets the address book import or sync, and compares the person's fields, the raw
 * bytes of the file and the lines sent to the message window. The id stored at the address ties a
 * person to its card and also forms the file name. An exported card reaches the disk with
 * saveBook(), so reading the file makes sense after that call.
 */
#include "contacts/addressbook/CardFields.h"
#include "contacts/addressbook/VcardAddressBook.h"
#include "contacts/ContactsFixture.h"
#include "core/shell/MessageWindow.h"
#include "core/units/DayNumbers.h"
#include "framework/store/Groups.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {
// Keeps the reported lines so that tests can check both that something was said and that nothing
// was. The colour is dropped.
class LinesWindow : public MessageWindow {
public:
    void appendLine(const QString& text, const QColor&) override { lines << text; }
    void bringToFront() override {}
    QStringList lines;
};

// A card as a desktop address book exports it: folded lines, grouped and
// quoted TYPE parameters, a picture, its own X- properties, umlauts.
const QByteArray foreignCard =
    "BEGIN:VCARD\r\n"
    "VERSION:3.0\r\n"
    "UID:7f3c9a2e-1b4d-4e8a-9c21-5d6e7f809a1b\r\n"
    "N:Größer;Jürgen;;Dr.;\r\n"
    "FN:Dr. Jürgen Größer\r\n"
    "ORG:Bäckerei Größer GmbH;Einkauf\r\n"
    "TITLE:Geschäftsführer\r\n"
    "TEL;TYPE=\"WORK,VOICE\";TYPE=PREF:+49 221 123456\r\n"
    "TEL;TYPE=CELL:+49 171 555666\r\n"
    "TEL;TYPE=HOME,FAX:+49 221 999\r\n"
    "EMAIL;TYPE=WORK:juergen@baeckerei-groesser.de\r\n"
    "EMAIL;TYPE=HOME:j.groesser@example.org\r\n"
    "ADR;TYPE=WORK:;;Hauptstraße 12;Köln;NRW;50667;Deutschland\r\n"
    "ADR;TYPE=HOME:Postfach 7;;Am Weiher 3;Frechen;;50226;Deutschland\r\n"
    "URL:https://baeckerei-groesser.de\r\n"
    "BDAY:1968-04-23\r\n"
    "CATEGORIES:Kunden,Lieferanten\r\n"
    "NOTE:Liefert montags und donnerstags\\, bitte vorher anrufen. Diese Notiz is\r\n"
    " t absichtlich lang\\, damit sie gefaltet wird.\r\n"
    "X-EVOLUTION-FILE-AS:Größer\\, Jürgen\r\n"
    "X-MOZILLA-HTML:FALSE\r\n"
    "item1.X-ABLABEL:Lieblingsbäcker\r\n"
    "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRgABAQEASABIAAD/2wBDAAMCAgMCAgMDAwMEAwMEBQgFBQQEBQoHBwYIDAoMDAsKCwsNDhIQDQ4RDgsLEBYQ\r\n"
    " ERMUFRUVDA8XGBYUGBIUFRT/2wBDAQMEBAUEBQkFBQkUDQsNFBQUFBQUFBQUFBQUFBQUFBQUFBQU\r\n"
    "REV:2024-05-06T07:08:09Z\r\n"
    "END:VCARD\r\n";

class AddressBookLinkTest : public ContactsFixture {
protected:
    void SetUp() override
    {
        ContactsFixture::SetUp();
        root = dataFolder() + QStringLiteral("contacts");
        QDir().mkpath(root);
        // The link needs both preferences: the folder that holds the cards and the switch that
        // turns the exchange on.
        prefSetObject(KEY("AABFolder"), Value(root));
        prefSetBool(KEY("SyncServerAAB"), true);
        setMessageWindow(&window);
    }
    void TearDown() override
    {
        // The message window is a member of the fixture, so it is deregistered before it is
        // destroyed.
        setMessageWindow(nullptr);
        ContactsFixture::TearDown();
    }
    // Replaces the file's whole content. A failed ASSERT leaves just this helper: the failure is
    // recorded, but the calling test runs on.
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a lost card shows up as content that does
    // not match.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString cardPath(const QString& uid) const { return root + QLatin1Char('/') + uid + QStringLiteral(".vcf"); }
    // Another program edits the card: its text and a later time.
    void editCard(const QString& uid, const QByteArray& from, const QByteArray& to)
    {
        QByteArray text = read(cardPath(uid));
        // Guards against an edit that would change nothing, for example when the export writes its
        // TYPE parameters in another form than the test expects.
        ASSERT_TRUE(text.contains(from));
        text.replace(from, to);
        // The card loses its own time stamp, as if the other program did not keep one. The file's
        // modification time is then what tells that the card is newer.
        text.replace("REV:", "X-OLD-REV:");
        write(cardPath(uid), text);
        QFile f(cardPath(uid));
        // setFileTime() needs an open file, and ReadWrite opens it without cutting off the text
        // just written. The time is set 30 seconds ahead, because an edit made directly after the
        // export could otherwise carry the same time as the export.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(30), QFileDevice::FileModificationTime);
    }
    // A firm with a contact person in its second line, as the edit dialog makes it.
    Dict firm()
    {
        // The fields are chosen to cover the difficult mappings: umlauts and "&", a contact name
        // in the second line with "<" between family and given name, and two e-mails in one field
        // separated by a comma without a space.
        Dict p = add(QStringLiteral("Müller & Söhne KG"), QStringLiteral("1047"));
        persAdrSetLong(p, 0, KEY("IsFirma"), 1);
        persAdrSetString(p, 0, KEY("Name2"), QStringLiteral("Weiß<Änne"));
        persAdrSetString(p, 0, KEY("Titel"), QStringLiteral("Dr."));
        persAdrSetString(p, 0, KEY("Strasse"), QStringLiteral("Königsallee 5"));
        persAdrSetString(p, 0, KEY("PLZ"), QStringLiteral("40212"));
        persAdrSetString(p, 0, KEY("Ort"), QStringLiteral("Düsseldorf"));
        persAdrSetString(p, 0, KEY("Land"), QStringLiteral("Deutschland"));
        persAdrSetString(p, 0, KEY("Telefon"), QStringLiteral("0211 4711"));
        persAdrSetString(p, 0, KEY("Fax"), QStringLiteral("0211 4712"));
        persAdrSetString(p, 0, KEY("Mobil"), QStringLiteral("0170 1234567"));
        persAdrSetString(p, 0, KEY("E-Mail"), QStringLiteral("info@mueller-soehne.de,aenne@mueller-soehne.de"));
        persAdrSetString(p, 0, KEY("Anrede"), QStringLiteral("Sehr geehrte Frau Dr. Weiß"));
        persAdrSetString(p, 0, KEY("Position"), QStringLiteral("Prokuristin"));
        // The returned address refers to the person's own data, so setting the birthday through it
        // changes p without storing it back.
        std::optional<Dict> a = persAdr(p, 0);
        a->set(KEY("Geburtstag"), Value(dateOfDayNumber(dayNumberOfQDate(QDate(1975, 2, 28)))));
        dicSetString(p, KEY("Url"), QStringLiteral("https://mueller-soehne.de"));
        return p;
    }
    // Exports the person, writes the book to disk and returns the id of the card, or an empty
    // string if the address got none. Tests that read the card file depend on the saving step in
    // here.
    QString exported(Dict& p)
    {
        EXPECT_TRUE(book.exportAllAnsprechpartner(p, true, true));
        book.saveBook();
        return persAdrABID(p, 0).value_or(QString());
    }

    QString root;
    LinesWindow window;
    VcardAddressBook book;
};
} // namespace

// A person written into the book reads back unchanged, and a store followed at
// once by the read-back changes nothing; the book's later edit comes back.
TEST_F(AddressBookLinkTest, ExportReadBackAndLaterEditInTheBook)
{
    Dict p = firm();
    const QString uid = exported(p);
    ASSERT_TRUE(VcardFolder::isSafeUid(uid));
    ASSERT_TRUE(QFile::exists(cardPath(uid)));
    EXPECT_TRUE(persAdrHas(p, 0, KEY("PersSyncAB")));
    EXPECT_TRUE(persAdr(p, 0)->find(KEY("AbbModified")));
    const QByteArray text = read(cardPath(uid));
    // For a firm the N property comes from the contact in the second line: "Weiß<Änne" is split at
    // "<" into family and given name, and the title becomes the prefix. The first line goes to
    // ORG.
    EXPECT_TRUE(text.contains("N:Weiß;Änne;;Dr.;\r\n")) << text.constData();
    EXPECT_TRUE(text.contains("ORG:Müller & Söhne KG\r\n"));
    EXPECT_TRUE(text.contains("KIND:org\r\n"));
    // The one e-mail field is split at the comma into two properties, in the same order.
    EXPECT_TRUE(text.contains("EMAIL;TYPE=work:info@mueller-soehne.de\r\nEMAIL;TYPE=work:aenne@mueller-soehne.de\r\n"));

    // A deep copy is needed, because a plain copy would refer to the same data and follow the
    // changes made below.
    Dict before = p.deepCopy();
    // The card on disk is as new as the last exchange, so this sync must neither change the person
    // nor report a line.
    book.syncFromAAB(false);
    EXPECT_TRUE(window.lines.isEmpty()) << window.lines.join(QLatin1Char('\n')).toStdString();

    // Read back field by field (past the "AbbModified" of the exchange), the person stays as it was.
    persAdr(p, 0)->remove(KEY("AbbModified"));
    // A separate reader loads the card from disk, so the comparison does not depend on what the
    // book still holds in memory.
    VcardFolder folder(root);
    folder.load(nullptr);
    ASSERT_EQ(folder.entries().size(), 1u);
    EXPECT_EQ(copyCardToAddress(folder.entries()[0].card, p, 0), 1) << "only the e-mails: \",\" comes back as \", \"";
    EXPECT_EQ(persAdrName1(p, 0), persAdrName1(before, 0));
    EXPECT_EQ(persAdrName2(p, 0), QStringLiteral("Weiß<Änne"));
    EXPECT_EQ(persAdrString(p, KEY("E-Mail"), 0), QStringLiteral("info@mueller-soehne.de, aenne@mueller-soehne.de"))
        << "two e-mails come back joined by \", \"";

    editCard(uid, "TEL;TYPE=work,voice:0211 4711", "TEL;TYPE=work,voice:0211 9999");
    book.syncFromAAB(false);
    EXPECT_EQ(persAdrTelefon(p, 0), QStringLiteral("0211 9999"));
    ASSERT_EQ(window.lines.size(), 1);
    EXPECT_TRUE(window.lines[0].contains(QStringLiteral("aus Adressbuch aktualisiert")));
    // A change coming from the book marks the person as changed, just as an edit in the program
    // would.
    EXPECT_TRUE(dicBool(p, KEY("Changed")));
}

// Program to book and back: which lines become names and organisation.
TEST_F(AddressBookLinkTest, NameRules)
{
    // Each row gives the two name lines and the firm flag, the N and ORG values expected on the
    // card, and the lines after reading back. A second line without "<" is taken whole: for a firm
    // it becomes the family name ("Einkauf;"), for a private person it becomes the organisation.
    const struct {
        const char* name1;
        const char* name2;
        bool firm;
        const char* n;      // family;given
        const char* org;
        const char* back1;  // the lines read back
        const char* back2;
    } cases[] = {
        {"Muster GmbH", "Weiß<Änne", true, "Weiß;Änne", "Muster GmbH", "Muster GmbH", "Weiß<Änne"},
        {"Schmidt<Paul", "", false, "Schmidt;Paul", "", "Schmidt<Paul", ""},
        {"Schmidt", "", false, "Schmidt;", "", "Schmidt", ""},
        {"Schmidt", "Muster GmbH", false, "Schmidt;", "Muster GmbH", "Schmidt", "Muster GmbH"},
        {"Muster GmbH", "Einkauf", true, "Einkauf;", "Muster GmbH", "Muster GmbH", "Einkauf"},
        // A firm whose first line holds the split name comes back with the lines exchanged.
        {"Weiß<Änne", "Muster GmbH", true, "Weiß;Änne", "Muster GmbH", "Muster GmbH", "Weiß<Änne"},
    };
    for (const auto& c : cases) {
        Dict p = add(QString::fromUtf8(c.name1));
        persAdrSetString(p, 0, KEY("Name2"), QString::fromUtf8(c.name2));
        persAdrSetLong(p, 0, KEY("IsFirma"), c.firm ? 1 : 0);
        VCard card;
        putAddressToCard(p, 0, true, card);
        const QStringList n = card.first(QStringLiteral("N"))->components();
        EXPECT_EQ(n[0] + QLatin1Char(';') + n[1], QString::fromUtf8(c.n)) << c.name1;
        // ORG is left off the card when there is no organisation, so its absence is turned into an
        // empty string for the comparison.
        EXPECT_EQ(card.first(QStringLiteral("ORG")) ? card.first(QStringLiteral("ORG"))->components()[0] : QString(),
                  QString::fromUtf8(c.org))
            << c.name1;
        EXPECT_EQ(cardIsFirm(card), c.firm) << c.name1;
        // The vCard standard requires FN, so it has to be filled in every name combination.
        EXPECT_FALSE(card.text(QStringLiteral("FN")).isEmpty()) << c.name1;
        // The card is read into the person it came from. The row with exchanged lines therefore
        // also shows that existing names are overwritten.
        copyCardToAddress(card, p, 0);
        EXPECT_EQ(persAdrName1(p, 0), QString::fromUtf8(c.back1)) << c.name1;
        EXPECT_EQ(persAdrName2(p, 0), QString::fromUtf8(c.back2)) << c.name1;
    }
}

// A card of another program comes in with its umlauts and groups; after the
// program writes it again, what the program does not map is still there.
TEST_F(AddressBookLinkTest, ForeignCardIsImportedAndKeepsWhatIsNotOurs)
{
    const QString uid = QStringLiteral("7f3c9a2e-1b4d-4e8a-9c21-5d6e7f809a1b");
    // The card is stored under its UID, so the later export can be read at the same path.
    write(cardPath(uid), foreignCard);
    ASSERT_TRUE(book.canImport());
    prompts.answer(QStringLiteral("Alle"));
    book.importAAB();
    ASSERT_EQ(pers->store().count(), 1);
    Dict p = pers->store().dict(0);
    EXPECT_EQ(persAdrABID(p, 0), uid);
    EXPECT_EQ(persAdrLong(p, 0, KEY("IsFirma")), 0);
    // Without a firm marking the N property fills the first line as "family<given". The
    // organisation moves to the second line and its second component becomes the department.
    EXPECT_EQ(persAdrName1(p, 0), QStringLiteral("Größer<Jürgen"));
    EXPECT_EQ(persAdrName2(p, 0), QStringLiteral("Bäckerei Größer GmbH"));
    EXPECT_EQ(persAdrTitel(p, 0), QStringLiteral("Dr."));
    EXPECT_EQ(persAdrString(p, KEY("Position"), 0), QStringLiteral("Geschäftsführer"));
    EXPECT_EQ(persAdrString(p, KEY("Abteilung"), 0), QStringLiteral("Einkauf"));
    EXPECT_EQ(persAdrStrasse(p, 0), QStringLiteral("Hauptstraße 12"));
    EXPECT_EQ(persAdrOrt(p, 0), QStringLiteral("Köln"));
    // The number is found although its types are spread over two TYPE parameters, one of them
    // quoted.
    EXPECT_EQ(persAdrTelefon(p, 0), QStringLiteral("+49 221 123456"));
    EXPECT_EQ(persAdrMobil(p, 0), QStringLiteral("+49 171 555666"));
    EXPECT_EQ(persAdrFax(p, 0), QString()) << "a home fax is no work fax";
    // Both e-mails arrive in the one field, work and home alike, joined by ", ".
    EXPECT_EQ(persAdrString(p, KEY("E-Mail"), 0), QStringLiteral("juergen@baeckerei-groesser.de, j.groesser@example.org"));
    EXPECT_EQ(qdateOfDayNumber(dayNumberOfDate(*persAdrGeburtstag(p, 0))), QDate(1968, 4, 23));
    EXPECT_EQ(dicString(p, KEY("Url")), QStringLiteral("https://baeckerei-groesser.de"));
    // The book's categories became person groups with the person in them.
    QStringList groups;
    // Membership is kept as group Links at the person, so the names have to be collected by
    // testing the groups of the store one by one.
    for (const Value& v : pers->groupArray()) {
        const Dict g = v.toDict();
        if (dicInGroup(p, dicLong(g, KEY("Link")))) groups << dicString(g, KEY("Name"));
    }
    EXPECT_TRUE(groups.contains(QStringLiteral("Kunden")) && groups.contains(QStringLiteral("Lieferanten"))) << groups.join(',').toStdString();

    prompts.answer(QStringLiteral("Alle"));
    prompts.expectMessage();
    book.importAAB();
    EXPECT_EQ(pers->store().count(), 1) << "a linked card is not imported twice";
    // The list covers both imports: the question of the first, the question of the second, and the
    // message that counts the skipped card.
    ASSERT_EQ(prompts.shown.size(), 3u);
    EXPECT_TRUE(prompts.shown.back().text.contains(QStringLiteral("1 Personen wurden nicht importiert")));

    // The program changes the phone and writes the card again.
    persAdrSetString(p, 0, KEY("Telefon"), QStringLiteral("+49 221 654321"));
    persAdrSetString(p, 0, KEY("Ort"), QStringLiteral("Köln-Deutz"));
    // The export updates the linked card in place, so the same file is read again below.
    exported(p);
    const QByteArray text = read(cardPath(uid));
    // Changed fields replace just their own part. In ADR the city is new while the region NRW
    // stays, and the phone keeps its types, now joined in one parameter as WORK,VOICE,PREF. The
    // home address, home fax and picture have no place in the person's fields and must come
    // through untouched.
    for (const char* kept : {"X-EVOLUTION-FILE-AS:Größer\\, Jürgen", "X-MOZILLA-HTML:FALSE", "item1.X-ABLABEL:Lieblingsbäcker",
                             "PHOTO;ENCODING=b;TYPE=JPEG:/9j/4AAQSkZJRg", "EMAIL;TYPE=HOME:j.groesser@example.org",
                             "TEL;TYPE=HOME,FAX:+49 221 999", "ADR;TYPE=HOME:Postfach 7;;Am Weiher 3;Frechen;;50226;Deutschland",
                             "TEL;TYPE=CELL:+49 171 555666", "ADR;TYPE=WORK:;;Hauptstraße 12;Köln-Deutz;NRW;50667;Deutschland",
                             "TEL;TYPE=WORK,VOICE,PREF:+49 221 654321"})
        EXPECT_TRUE(text.contains(kept)) << kept << "\n" << text.constData();
    // The comparison stops before the point where the long note is folded. These 72 bytes fit
    // within the 75 that vCard allows in a line, so no line break can fall into them.
    EXPECT_TRUE(text.contains("NOTE:Liefert montags und donnerstags\\, bitte vorher anrufen. Diese Notiz")) << text.constData();
    EXPECT_FALSE(text.contains("REV:2024-05-06")) << "the card has a new time";
    // Writing the card again must not append a second copy of a property it carried over.
    EXPECT_EQ(text.count("PHOTO"), 1);
}

// Files that are too large, damaged or name a place outside the folder are
// said once and left out; the others are read.
TEST_F(AddressBookLinkTest, BadFilesAreReportedOnceAndSkipped)
{
    // This is the one card with a UID of its own that is complete and acceptable. The five files
    // below break one rule each: no END line, a path in the UID, a leading dot, too many bytes and
    // a UID used twice.
    write(root + QStringLiteral("/gut.vcf"), "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:gut\r\nFN:Gut\r\nN:Gut;;;;\r\nEND:VCARD\r\n");
    write(root + QStringLiteral("/kaputt.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Halb\r\n");
    write(root + QStringLiteral("/weg.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:../../etc/passwd\r\nFN:Weg\r\nEND:VCARD\r\n");
    write(root + QStringLiteral("/punkt.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:.versteckt\r\nFN:P\r\nEND:VCARD\r\n");
    // The note alone has the maximum size, so the lines around it push the file over the limit.
    write(root + QStringLiteral("/gross.vcf"), "BEGIN:VCARD\r\nVERSION:3.0\r\nNOTE:" + QByteArray(VcardFolder::maxCardBytes, 'x') + "\r\nEND:VCARD\r\n");
    write(root + QStringLiteral("/doppelt.vcf"), "BEGIN:VCARD\r\nVERSION:4.0\r\nUID:gut\r\nFN:Doppelt\r\nEND:VCARD\r\n");
    VcardFolder folder(root);
    QStringList problems;
    folder.load(&problems);
    ASSERT_EQ(folder.entries().size(), 1u);
    EXPECT_EQ(folder.entries()[0].uid, QStringLiteral("gut"));
    // Six files give one entry and five problems, so the repeated UID is reported as well and not
    // dropped silently.
    EXPECT_EQ(problems.size(), 5) << problems.join('\n').toStdString();
    problems.clear();
    // The same folder object is loaded again, because it remembers which files it has already
    // reported.
    folder.load(&problems);
    EXPECT_TRUE(problems.isEmpty()) << "each is said once";

    const struct {
        const char* uid;
        bool safe;
    } uids[] = {{"7f3c9a2e-1b4d", true}, {"a@b.de", true}, {"../x", false}, {"a/b", false}, {".x", false}, {"", false}, {"a..b", false}};
    for (const auto& u : uids) EXPECT_EQ(VcardFolder::isSafeUid(QString::fromLatin1(u.uid)), u.safe) << u.uid;
    // Colons and spaces turn into underscores, which makes a usable file name out of a UID in URN
    // form.
    EXPECT_EQ(VcardFolder::fileNameFor(QStringLiteral("urn:uuid:12 34")), QStringLiteral("urn_uuid_12_34.vcf"));
}

// On client 3 the link is kept under "ABID3"; the server's id of the address stays.
TEST_F(AddressBookLinkTest, ClientKeepsItsOwnId)
{
    // The station is set before the export, because it decides under which key the card's id is
    // stored and read.
    setStation(3);
    Dict p = firm();
    // Stands for the link the server made. An export on the client has to leave it as it is.
    persAdrSetString(p, 0, KEY("ABID"), QStringLiteral("server-id"));
    const QString uid = exported(p);
    EXPECT_EQ(persAdrString(p, KEY("ABID3"), 0), uid);
    EXPECT_EQ(persAdrString(p, KEY("ABID"), 0), QStringLiteral("server-id"));
}

// A card linked to a contact person is not imported as a person of its own.
TEST_F(AddressBookLinkTest, CardOfAContactPersonIsNotImportedAgain)
{
    write(cardPath(QStringLiteral("kp")), "BEGIN:VCARD\r\nVERSION:3.0\r\nUID:kp\r\nN:Kontakt;Karl;;;\r\nFN:Karl Kontakt\r\nEND:VCARD\r\n");
    Dict p = add(QStringLiteral("Firma"));
    Array addresses = p.value(KEY("PersAdrArray")).toArray();
    addresses.append(Value(Dict{{KEY("Name1"), Value("Kontakt<Karl")}}));
    persAdrSetABID(p, 2, QStringLiteral("kp"));
    VcardFolder folder(root);
    folder.load(nullptr);
    ASSERT_EQ(folder.entries().size(), 1u);
    // The card's UID "kp" already belongs to an address of p, so the import returns no person.
    EXPECT_FALSE(book.importABPerson(folder.entries()[0]).has_value());
}

// Unlinking asks; "Abbrechen" changes nothing, "Löschen" ends the exchange and
// takes from the person's card only the categories of its own groups.
TEST_F(AddressBookLinkTest, UnlinkAsksAndRemovesOnlyTheMirrorCategories)
{
    Dict p = firm();
    const Value group = pers->groups().addListEntry(nullptr, true);
    Dict g = group.toDict();
    dicSetString(g, KEY("Name"), QStringLiteral("Stammkunden"));
    // A person belongs to a group through the group's Link in this index set, not through its
    // name. The export turns that into the category "Stammkunden".
    dicIndexSet(p, KEY("GroupIdxSet")).add(uint64_t(dicLong(g, KEY("Link"))));
    const QString uid = exported(p);
    // "Privat" is added in the book and matches no group of the person, so it has to survive the
    // unlinking.
    editCard(uid, "CATEGORIES:Stammkunden", "CATEGORIES:Stammkunden,Privat");
    const QByteArray before = read(cardPath(uid));

    prompts.answer(QStringLiteral("Abbrechen"));
    EXPECT_FALSE(book.clearAABSyncFlags({p}));
    EXPECT_TRUE(persAdrHas(p, 0, KEY("PersSyncAB")));
    // Cancelling must leave the file identical byte for byte, not just equal in content.
    EXPECT_EQ(read(cardPath(uid)), before);

    prompts.answer(QStringLiteral("Löschen"));
    EXPECT_TRUE(book.clearAABSyncFlags({p}));
    EXPECT_EQ(persAdrLong(p, 0, KEY("PersSyncAB")), 0);
    const QByteArray after = read(cardPath(uid));
    // Of the two categories the group's own is taken out, and the rest of the property is written
    // back.
    EXPECT_TRUE(after.contains("CATEGORIES:Privat\r\n")) << after.constData();
    EXPECT_FALSE(after.contains("Stammkunden"));
}

// Without a folder the user is told once, not at every store.
TEST_F(AddressBookLinkTest, MissingFolderIsSaidOnce)
{
    prefSetObject(KEY("AABFolder"), Value(root + QStringLiteral("/fehlt")));
    // One message is announced for two calls. Both calls are refused, but the second one must stay
    // silent.
    prompts.expectMessage();
    EXPECT_FALSE(book.accessGranted(QStringLiteral("möchte eine Person im Adressbuch speichern")));
    EXPECT_FALSE(book.accessGranted(QStringLiteral("möchte eine Person im Adressbuch speichern")));
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_TRUE(prompts.shown[0].text.contains(QStringLiteral("fehlt")));
    EXPECT_FALSE(book.canImport());
}

// Another vCard reader (Python's vobject) reads what the program wrote.
TEST_F(AddressBookLinkTest, AnotherReaderReadsTheWrittenCard)
{
    Dict p = firm();
    const QString uid = exported(p);
    // The phones and their types are sorted and the types put in lower case, so the comparison
    // does not depend on the order or spelling in which they were written. json.dumps escapes
    // umlauts by default, which keeps the output plain ASCII whatever the locale.
    const QString script = QStringLiteral(
        "import sys, json, vobject\n"
        "c = vobject.readOne(open(sys.argv[1], encoding='utf-8').read())\n"
        "tels = sorted(t.value + '|' + ','.join(sorted(x.lower() for x in t.params.get('TYPE', []))) for t in c.contents['tel'])\n"
        "a = c.adr.value\n"
        "print(json.dumps({'fn': c.fn.value, 'family': c.n.value.family, 'given': c.n.value.given, 'prefix': c.n.value.prefix,\n"
        "  'org': c.org.value[0], 'title': c.title.value, 'tel': tels, 'email': [e.value for e in c.contents['email']],\n"
        "  'street': a.street, 'city': a.city, 'code': a.code, 'country': a.country, 'bday': c.bday.value,\n"
        "  'url': c.url.value, 'uid': c.uid.value, 'anrede': c.contents['x-tavolin-anrede'][0].value}))\n");
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), script, cardPath(uid)});
    // Waits at most 20 seconds, and a Python that cannot be started also fails here. A script
    // error, such as a property that is not on the card, shows in the exit code.
    ASSERT_TRUE(python.waitForFinished(20000));
    ASSERT_EQ(python.exitCode(), 0) << "python3-vobject (scripts/install-deps.sh) must be installed: "
                                    << python.readAllStandardError().toStdString();
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    EXPECT_EQ(o[QStringLiteral("fn")].toString(), QStringLiteral("Müller & Söhne KG"));
    EXPECT_EQ(o[QStringLiteral("family")].toString(), QStringLiteral("Weiß"));
    EXPECT_EQ(o[QStringLiteral("given")].toString(), QStringLiteral("Änne"));
    EXPECT_EQ(o[QStringLiteral("prefix")].toString(), QStringLiteral("Dr."));
    EXPECT_EQ(o[QStringLiteral("org")].toString(), QStringLiteral("Müller & Söhne KG"));
    EXPECT_EQ(o[QStringLiteral("title")].toString(), QStringLiteral("Prokuristin"));
    // Each entry is the number, a bar and its sorted types. The order follows the text of the
    // number, so the mobile phone comes first.
    EXPECT_EQ(o[QStringLiteral("tel")].toVariant().toStringList(),
              (QStringList{QStringLiteral("0170 1234567|cell"), QStringLiteral("0211 4711|voice,work"), QStringLiteral("0211 4712|fax,work")}));
    EXPECT_EQ(o[QStringLiteral("email")].toVariant().toStringList(),
              (QStringList{QStringLiteral("info@mueller-soehne.de"), QStringLiteral("aenne@mueller-soehne.de")}));
    EXPECT_EQ(o[QStringLiteral("street")].toString(), QStringLiteral("Königsallee 5"));
    EXPECT_EQ(o[QStringLiteral("city")].toString(), QStringLiteral("Düsseldorf"));
    EXPECT_EQ(o[QStringLiteral("code")].toString(), QStringLiteral("40212"));
    EXPECT_EQ(o[QStringLiteral("country")].toString(), QStringLiteral("Deutschland"));
    EXPECT_EQ(o[QStringLiteral("bday")].toString(), QStringLiteral("1975-02-28"));
    EXPECT_EQ(o[QStringLiteral("url")].toString(), QStringLiteral("https://mueller-soehne.de"));
    EXPECT_EQ(o[QStringLiteral("uid")].toString(), uid);
    // The salutation has no standard vCard property and travels in an X- property, which a foreign
    // reader must still be able to parse.
    EXPECT_EQ(o[QStringLiteral("anrede")].toString(), QStringLiteral("Sehr geehrte Frau Dr. Weiß"));
}

// A linked card that another program left damaged is neither overwritten nor
// replaced by a second card; the person keeps its link.
TEST_F(AddressBookLinkTest, DamagedLinkedCardIsLeftAlone)
{
    Dict p = firm();
    const QString uid = exported(p);
    // The card has no END line, as if the other program had been interrupted while writing.
    write(cardPath(uid), "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:halb");
    // Gives the export a real change to write, so that leaving the file alone is a decision and
    // not just a lack of work.
    persAdrSetString(p, 0, KEY("Telefon"), QStringLiteral("0211 1"));
    book.exportAllAnsprechpartner(p, false, true);
    book.saveBook();
    EXPECT_EQ(read(cardPath(uid)), QByteArray("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:halb"));
    // Counting the cards shows that the export did not fall back to creating a new one under
    // another id.
    EXPECT_EQ(QDir(root).entryList({QStringLiteral("*.vcf")}, QDir::Files).size(), 1);
    EXPECT_EQ(persAdrABID(p, 0), uid);
    // The skipped card is reported, so the user learns that the new phone number did not reach the
    // book.
    ASSERT_FALSE(window.lines.isEmpty());
    EXPECT_TRUE(window.lines[0].contains(QStringLiteral("übergangen")));
}
