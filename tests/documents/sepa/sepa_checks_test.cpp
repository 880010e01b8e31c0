/*
 * Checks the SEPA helpers against fixed tables and then sends a message through the XML writer and
 * reader. The checks of IBANs, creditor ids and BICs answer yes or no to a text, while the other
 * helpers turn texts, cents, sub types and bank codes into what a hand-over file holds. The file
 * tests build a message with add, write it with sepaXml, read it back with readSepaXml, and lastly
 * give the reader input it must refuse.
 */
#include "documents/sepa/BankHandover.h"
#include "documents/sepa/SepaChecks.h"
#include "documents/sepa/SepaFile.h"

#include <gtest/gtest.h>

TEST(SepaChecks, IbansOfTheCommonCountriesWithTheirLengthAndCheckDigits)
{
    // The length depends on the country: DE takes 22 characters and AT 20, so the German row one
    // short and the Austrian row one too long both have 21.
    const struct {
        const char* iban;
        bool valid;
    } cases[] = {
        {"DE89370400440532013000", true},
        {"de89 3704 0044 0532 0130 00", true},  // blanks and small letters as typed
        {"AT611904300234573201", true},
        {"CH9300762011623852957", true},
        {"NL91ABNA0417164300", true},
        {"FR1420041010050500013M02606", true},
        {"IT60X0542811101000000123456", true},
        {"ES9121000418450200051332", true},
        {"BE68539007547034", true},
        {"LU280019400644750000", true},
        {"DE89370400440532013001", false},   // one digit wrong
        {"DE98370400440532013000", false},   // check digits swapped
        {"DE8937040044053201300", false},    // a German IBAN one short
        {"AT6119043002345732011", false},    // an Austrian one too long
        {"XX89370400440532013000", false},   // no SEPA country
        {"DEAB370400440532013000", false},   // letters as check digits
        {"DE89-3704-0044-0532-0130-00", false},
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(ibanValid(QString::fromLatin1(c.iban)), c.valid) << c.iban;
}

TEST(SepaChecks, CreditorIdsLeaveTheBusinessCodeOutOfTheirCheckDigits)
{
    // ZZZ and ABC in places five to seven pass with the same check digits 98, while 97 or a
    // changed last digit fails. DE98ZZZ ends after the business code and is refused too.
    const struct {
        const char* id;
        bool valid;
    } cases[] = {
        {"DE98ZZZ09999999999", true},
        {"DE98ABC09999999999", true},  // another business code, the same check digits
        {"AT61ZZZ01234567890", true},
        {"NL69ZZZ123456780000", true},
        {"DE97ZZZ09999999999", false},
        {"DE98ZZZ09999999998", false},
        {"DE98ZZZ", false},
        {"DE89370400440532013000", false},  // an IBAN is no creditor id
    };
    for (const auto& c : cases) EXPECT_EQ(creditorIdValid(QString::fromLatin1(c.id)), c.valid) << c.id;
}

TEST(SepaChecks, BicsHaveEightOrElevenCharactersOfTheirKinds)
{
    // Ten characters fall between the two lengths, C0BADEFF has a digit among its first letters,
    // and cobadeff is refused although ibanValid takes small letters.
    const struct {
        const char* bic;
        bool valid;
    } cases[] = {{"COBADEFFXXX", true}, {"COBADEFF", true}, {"GENODEF1S04", true}, {"COBADEFFXX", false},
                 {"C0BADEFF", false},   {"cobadeff", false}, {"37040044", false},   {"", false}};
    for (const auto& c : cases) EXPECT_EQ(bicValid(QString::fromLatin1(c.bic)), c.valid) << c.bic;
}

TEST(SepaChecks, TextsKeepToTheSepaCharactersAndTheirLengths)
{
    EXPECT_EQ(sepaText("Jürgen Groß & Söhne", 70), "Juergen Gross + Soehne");
    EXPECT_EQ(sepaText("ÄÖÜ äöü", 70), "AeOeUe aeoeue");
    EXPECT_EQ(sepaText("Café Señor Zoë", 70), "Cafe Senor Zoe");
    // Brackets, tab, quotes, semicolon and euro sign have no counterpart and vanish; what is left
    // between two words shrinks to one blank, and none stays at the end.
    EXPECT_EQ(sepaText("<Müller>\t\"Nr.\" 5;  €", 70), "Mueller Nr. 5");
    // Too long a text is cut, not refused: 200 letters become the 140 of sepaPurposeLength.
    EXPECT_EQ(sepaText(QString(200, QLatin1Char('a')), sepaPurposeLength).size(), 140);
    EXPECT_EQ(sepaAmount(12345), "123.45");
    EXPECT_EQ(sepaAmount(5), "0.05");
    EXPECT_EQ(sepaAmount(2147483647), "21474836.47");
}

TEST(SepaChecks, TheSubTypeGivesLocalInstrumentAndFlag)
{
    // Odd sub types give yes here and even ones no, but the instruments do not run in blocks: 36
    // and 37 are B2B between the CORE types 35 and 38.
    const struct {
        int subTyp;
        const char* instrument;
        const char* flag;
    } cases[] = {{38, "CORE", "no"}, {35, "CORE", "yes"}, {39, "CORE", "yes"}, {36, "B2B", "no"}, {37, "B2B", "yes"},
                 {40, "B2B", "no"},  {41, "B2B", "yes"},  {42, "COR1", "no"}, {43, "COR1", "yes"}, {0, "CORE", "no"}};
    for (const auto& c : cases) {
        EXPECT_EQ(bankXLocalInstrument(c.subTyp), c.instrument) << c.subTyp;
        EXPECT_EQ(bankXYesFlag(c.subTyp), c.flag) << c.subTyp;
    }
}

TEST(SepaChecks, AnOldBankCodeIsNotPassedOnABicIs)
{
    EXPECT_EQ(bankXBic("37040044"), "");
    EXPECT_EQ(bankXBic("370 400 44"), "");
    EXPECT_EQ(bankXBic("COBADEFFXXX"), "COBADEFFXXX");
    EXPECT_EQ(bankXBic("00000000"), "00000000");  // its digits read as 0: not an old code
    EXPECT_EQ(bankXBic(""), "");
}

TEST(SepaFile, AWrittenFileReadsBackWithEveryValue)
{
    SepaMessage m;
    m.directDebit = true;
    m.messageId = "TAVOLIN2-1";
    m.created = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
    m.initiator = "Tueftel + Soehne";
    SepaGroup key;
    key.date = QDate(2024, 3, 25);
    key.localInstrument = "CORE";
    key.sequenceType = "RCUR";
    key.ownName = "Tueftel + Soehne";
    key.ownIban = "DE89370400440532013000";
    key.creditorId = "DE98ZZZ09999999999";
    SepaPayment p{"1/2024", "A & B <x>", "DE02120300000000202051", "BYLADEM1001", 12345, "Rechnung 1", "M-1", QDate(2023, 2, 1)};
    m.add(key, p);
    // add has taken its own copy of the payment, so p can be changed and used again; the control
    // sum below would come out wrong otherwise.
    p.endToEndId = "2/2024";
    p.cents = 5;
    m.add(key, p);
    // Another date makes another group, although the remaining fields of the key are equal: two
    // payments fall on 25 March and one on 26 March.
    key.date = QDate(2024, 3, 26);
    m.add(key, p);
    ASSERT_EQ(m.groups.size(), 2u);

    QString error;
    const std::optional<SepaMessage> back = readSepaXml(sepaXml(m), &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->messageId, m.messageId);
    EXPECT_EQ(back->created, m.created);
    ASSERT_EQ(back->groups.size(), 2u);
    EXPECT_EQ(back->transactionCount(), 3);
    // 12345 + 5 + 5 cents, summed over both groups.
    EXPECT_EQ(back->controlSum(), 12355);
    const SepaGroup& g = back->groups[0];
    EXPECT_EQ(g.creditorId, key.creditorId);
    EXPECT_EQ(g.ownIban, key.ownIban);
    EXPECT_EQ(g.ownBic, "");
    // key has moved on to 26 March by now, so the first group's date is compared with a literal.
    EXPECT_EQ(g.date, QDate(2024, 3, 25));
    ASSERT_EQ(g.payments.size(), 2u);
    EXPECT_EQ(g.payments[0].name, "A & B <x>");  // escaped in the file, whole again
    EXPECT_EQ(g.payments[0].bic, "BYLADEM1001");
    EXPECT_EQ(g.payments[0].mandateDate, QDate(2023, 2, 1));
    EXPECT_EQ(g.payments[1].cents, 5);
}

TEST(SepaFile, WhatIsNotAHandOverFileIsRefused)
{
    // In turn: no text, a foreign root, the right root in a foreign namespace, a document type
    // with an entity, and a proper beginning that breaks off. A refusal must also fill in the
    // error text.
    for (const char* xml : {"", "<a/>", "<Document xmlns=\"urn:other\"/>", "<!DOCTYPE x [<!ENTITY e \"x\">]><Document/>",
                            "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.008.001.02\"><CstmrDrctDbtInitn>"}) {
        QString error;
        EXPECT_FALSE(readSepaXml(QByteArray(xml), &error)) << xml;
        EXPECT_FALSE(error.isEmpty()) << xml;
    }
}
