/*
 * Checks the dialling code in two ways: helpers for numbers, port codes, the login text and
 * answers are called directly, and whole sequences run over HTTP against a FakeRouter on the
 * loopback. A sequence probes for the old login page, logs in, switches click-to-dial on and sends
 * the number. DialRun records what the user is told, the router keeps what it received, and the
 * tests compare both sides. To misbehave, a test replaces the router's `answer` before the run. A
 * live router is declared before its DialRun, so it outlives the dialler.
 */
#include "contacts/dial/FakeRouter.h"
#include "contacts/dial/RouterDial.h"
#include "support/LoopbackHttpServer.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {
// One dial sequence against a router on the loopback, with what it told the user.
struct DialRun {
    explicit DialRun(const RouterDial::Limits& limits = {})
    {
        dial.setLimits(limits);
        QObject::connect(&dial, &RouterDial::notice, [this](const QString& t) { notices << t; });
        QObject::connect(&dial, &RouterDial::finished, [this](bool d) {
            ended = true;
            dialled = d;
        });
    }
    // True means that the sequence ended, not that it dialled; look at `dialled` and `notices` for
    // the outcome. False means that start() refused or that no finished signal came within 15 s.
    // `ended` is not reset, so use a new DialRun for each sequence.
    bool run(const QUrl& base, const QString& number = QStringLiteral("0049301234"), long port = 1,
             const QString& password = QStringLiteral("geheim"))
    {
        if (!dial.start(base, number, port, password)) return false;
        return waitFor([this] { return ended; }, 15000);
    }
    RouterDial dial;
    QStringList notices;
    bool ended = false;
    bool dialled = false;
};

// Short timeouts for routers that stall: two unanswered requests cost about 600 ms, far below the
// 15 s that run() waits. The other limits keep their defaults.
RouterDial::Limits quick()
{
    RouterDial::Limits l;
    l.getTimeoutMs = 300;
    l.postTimeoutMs = 300;
    return l;
}

// Gives one line per request in order of arrival, such as "POST /cgi-bin/webcm", so a single
// comparison covers number, order and paths. Bodies are left out and need their own checks.
QByteArray targets(const QList<FakeRouter::Request>& requests)
{
    QByteArray out;
    for (const FakeRouter::Request& r : requests) out += r.method + " " + r.target + "\n";
    return out;
}
} // namespace

TEST(RouterDialNumbers, TheNumberIsNormalisedAndOnlyDialableCharactersPass)
{
    // A leading "+" turns into "00", while blanks, brackets, hyphens and slashes drop out.
    // Letters, "." and "&" stay in the normalised text, so that the second check can refuse the
    // number instead of dialling a mutilated one.
    const struct {
        const char* given;
        const char* dialled;
        bool dialable;
    } cases[] = {
        {"+49 (30) 123-45/67", "0049301234567", true},
        {"030 12+34", "03012+34", true},  // a later "+" is kept
        {"*31#0171 555", "*31#0171555", true},
        {"0171 555 ext. 2", "0171555ext.2", false},
        {"0171&dial=1", "0171&dial=1", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        const QString n = normalizedTelNr(QString::fromUtf8(c.given));
        EXPECT_EQ(n, QString::fromUtf8(c.dialled)) << c.given;
        // The check is made on the normalised text, since the given one may still hold separators.
        // Empty counts as not dialable.
        EXPECT_EQ(dialableTelNr(n), c.dialable) << c.given;
    }
}

TEST(RouterDialNumbers, StoredPortCodesOfTheCordlessPhonesAreSentShortened)
{
    // From 610 to 615 the middle digit goes, as in 612 to 62. The neighbours 609 and 616 pin both
    // ends of the range and pass unchanged, as do the short codes.
    const std::pair<long, long> cases[] = {{612, 62}, {610, 60}, {615, 65}, {1, 1}, {50, 50}, {609, 609}, {616, 616}};
    for (const auto& [stored, sent] : cases) EXPECT_EQ(routerPortCode(stored), sent) << stored;
}

TEST(RouterDialLogin, TheResponseIsTheChallengeAndTheDigestOfItsUtf16Text)
{
    // A worked example of the router's login, and some computed here on their own.
    EXPECT_EQ(challengeResponse(QStringLiteral("1234567z"), QStringLiteral("äbc")),
              QStringLiteral("1234567z-9e224a41eeefa284df7bb0f26c2913e2"));
    // The digest runs over UTF-16 code units, low byte first, so text outside Latin-1 matters
    // here: "€" is U+20AC and gives the bytes AC 20, and the emoji is a surrogate pair, D83D DE00,
    // that gives 3D D8 00 DE.
    for (const QString& pw : {QString(), QStringLiteral("geheim"), QStringLiteral("Grüße € 😀")}) {
        const QString r = challengeResponse(QStringLiteral("a1b2c3d4"), pw);
        EXPECT_EQ(r, FakeRouter::expectedResponse(QStringLiteral("a1b2c3d4"), pw)) << pw.toStdString();
        // The challenge stays readable in front of the hyphen; the 16 digest bytes follow as 32
        // lower-case hex digits.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^a1b2c3d4-[0-9a-f]{32}$")).match(r).hasMatch()) << r.toStdString();
    }
    // A lone surrogate cannot be UTF-16 text: it goes as the replacement character.
    const QString lone = QStringLiteral("x") + QChar(0xd800);
    // expectedResponse() replaces nothing by itself, so it is handed U+FFFD already in place of
    // the surrogate.
    EXPECT_EQ(challengeResponse(QStringLiteral("a1b2c3d4"), lone),
              FakeRouter::expectedResponse(QStringLiteral("a1b2c3d4"), QStringLiteral("x") + QChar(QChar::ReplacementCharacter)));
}

TEST(RouterDialLogin, ChallengeAndSessionIdAreReadOnlyFromPlainWellFormedAnswers)
{
    // Overlong values are cut, the challenge to 8 and the session id to 16 characters:
    // "a1b2c3d4ef" gives "a1b2c3d4". Shorter ones and ones with a character that is no hex digit
    // give nothing. A missing end tag or a DOCTYPE spoils the whole answer, so even an intact
    // session id in it is not returned.
    const struct {
        QByteArray answer;
        std::optional<QString> challenge, sid;
    } cases[] = {
        {FakeRouter::sessionInfo("0123456789abcdef", "a1b2c3d4"), QStringLiteral("a1b2c3d4"), QStringLiteral("0123456789abcdef")},
        {"<SessionInfo><SID>0123456789abcdef99</SID><Challenge>a1b2c3d4ef</Challenge></SessionInfo>",
         QStringLiteral("a1b2c3d4"), QStringLiteral("0123456789abcdef")},
        {"<SessionInfo><SID>0123</SID><Challenge>a1b2</Challenge></SessionInfo>", std::nullopt, std::nullopt},
        {"<SessionInfo><SID>0123456789abcdeg</SID><Challenge>a1b2&amp;3d4</Challenge></SessionInfo>", std::nullopt,
         std::nullopt},
        {"<html><body>Seite nicht gefunden</body></html>", std::nullopt, std::nullopt},
        {"<SessionInfo><SID>0123456789abcdef</SID><Challenge>a1b2c3d4</Challenge>", std::nullopt, std::nullopt},
        {"<!DOCTYPE s [<!ENTITY c \"a1b2c3d4\">]><SessionInfo><SID>0123456789abcdef</SID><Challenge>&c;</Challenge>"
         "</SessionInfo>",
         std::nullopt, std::nullopt},
        {"<SessionInfo><Challenge>a1b2<b/>c3d4</Challenge></SessionInfo>", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
    };
    // Both readers see the same answer. They return an optional, so "not found" stays distinct
    // from an empty string.
    for (const auto& c : cases) {
        EXPECT_EQ(challengeOf(c.answer), c.challenge) << c.answer.toStdString();
        EXPECT_EQ(sidOf(c.answer), c.sid) << c.answer.toStdString();
    }
}

TEST(RouterDialLogin, TheHostSettingIsANameOrAddressWithAnOptionalPort)
{
    EXPECT_EQ(routerBaseUrl(QStringLiteral("fritz.box")), QUrl(QStringLiteral("http://fritz.box")));
    EXPECT_EQ(routerBaseUrl(QStringLiteral(" 192.168.178.1:8080 ")), QUrl(QStringLiteral("http://192.168.178.1:8080")));
    for (const char* bad : {"", "http://fritz.box", "fritz.box/cgi-bin", "admin@fritz.box", "fritz.box?x=1", "fritz box",
                            "fritz.box:port"})
        EXPECT_FALSE(routerBaseUrl(QString::fromUtf8(bad)).isValid()) << bad;
}

// The old firmware: everything through its form handler, the values of the
// request bodies encoded for a form.
TEST(RouterDialSequence, TheOldFirmwareIsDrivenThroughItsFormHandler)
{
    FakeRouter router(FakeRouter::Firmware::Old);
    DialRun run;
    // The number holds "*", "#" and "+" to show the form encoding, and the stored port code 612
    // has to arrive as 62.
    ASSERT_TRUE(run.run(router.base(), QStringLiteral("0049*30#12+3"), routerPortCode(612)));
    EXPECT_TRUE(run.dialled);
    EXPECT_TRUE(run.notices.isEmpty()) << run.notices.join(u'|').toStdString();
    EXPECT_EQ(run.dial.firmware(), RouterDial::Firmware::Old);
    // Probe, login, switching on and dialling make four requests. This has to be an ASSERT,
    // because the checks below index into the list.
    ASSERT_EQ(router.requests.size(), 4) << targets(router.requests).toStdString();
    EXPECT_EQ(targets(router.requests), "GET /cgi-bin/webcm?getpage=../html/login_sid.xml\n"
                                        "POST /cgi-bin/webcm\nPOST /cgi-bin/webcm\nPOST /cgi-bin/webcm\n");
    const QByteArray response = FakeRouter::expectedResponse(QStringLiteral("a1b2c3d4"), QStringLiteral("geheim")).toLatin1();
    EXPECT_EQ(router.requests[1].body, "getpage=../html/login_sid.xml&login:command/response=" + response);
    EXPECT_EQ(router.requests[2].body, "telcfg:settings/UseClickToDial=1&telcfg:settings/DialPort=62&sid=0123456789abcdef");
    // "*", "#" and "+" go out as %2A, %23 and %2B; a bare "+" in a form value would be read as a
    // blank. The keys keep their ":" and "/" unencoded.
    EXPECT_EQ(router.requests[3].body, "telcfg:command/Dial=0049%2A30%2312%2B3&sid=0123456789abcdef");
    // Starts at 1 because request 0 is the probe, a GET without a body.
    for (int i = 1; i < 4; ++i) {
        const FakeRouter::Request& r = router.requests[i];
        EXPECT_EQ(r.header("Content-Type"), "text/xml; charset=\"utf-8\"") << i;
        EXPECT_EQ(r.header("Content-Length").toLongLong(), r.body.size()) << i;
    }
    for (const FakeRouter::Request& r : router.requests)
        EXPECT_FALSE((r.target + r.head + r.body).contains("geheim")) << "the password never goes out in the clear";
}

// The new firmware: the old probe finds no challenge, then the separate pages.
TEST(RouterDialSequence, ARouterWithoutTheOldLoginPageIsDrivenWithTheNewPages)
{
    FakeRouter router(FakeRouter::Firmware::New, QStringLiteral("Grüße"));
    DialRun run;
    // The password is passed explicitly, as the default of run() would not match this router's.
    ASSERT_TRUE(run.run(router.base(), QStringLiteral("*31#0171"), 1, QStringLiteral("Grüße")));
    EXPECT_TRUE(run.dialled);
    EXPECT_TRUE(run.notices.isEmpty()) << run.notices.join(u'|').toStdString();
    EXPECT_EQ(run.dial.firmware(), RouterDial::Firmware::New);
    const QByteArray response = FakeRouter::expectedResponse(QStringLiteral("a1b2c3d4"), QStringLiteral("Grüße")).toLatin1();
    // The old probe gets a 404 here, which leads on to the new login page. The number travels in a
    // query this time, where an unencoded "#" would start the fragment and cut off the rest.
    EXPECT_EQ(targets(router.requests), "GET /cgi-bin/webcm?getpage=../html/login_sid.xml\n"
                                        "GET /login_sid.lua\n"
                                        "GET /login_sid.lua?response=" + response + "\n"
                                        "POST /fon_num/dial_fonbook.lua\n"
                                        "GET /fon_num/fonbook_list.lua?sid=0123456789abcdef&dial=%2A31%230171\n");
    ASSERT_EQ(router.requests.size(), 5);
    EXPECT_EQ(router.requests[3].body, "clicktodial=on&port=1&sid=0123456789abcdef&btn_apply=");
}

// A refused login (wrong password) and answers without the login elements end
// the sequence with their message, before anything is switched on or dialled.
TEST(RouterDialSequence, AFailedLoginEndsTheSequenceWithItsMessage)
{
    const QString wrongPassword = QStringLiteral(
        "Es konnte keine sichere Verbindung zur FRITZ!Box aufgebaut werden.\nIst das Passwort vielleicht falsch?");
    // The refusal comes in an ordinary 200 answer, so it has to be recognised from the content.
    // The old firmware sees two requests, probe and login; the new one sees three, because the
    // failed old probe comes first.
    for (FakeRouter::Firmware fw : {FakeRouter::Firmware::Old, FakeRouter::Firmware::New}) {
        FakeRouter router(fw);
        DialRun run;
        ASSERT_TRUE(run.run(router.base(), QStringLiteral("030123"), 1, QStringLiteral("falsch")));
        EXPECT_FALSE(run.dialled);
        EXPECT_EQ(run.notices, QStringList{wrongPassword});
        EXPECT_EQ(router.requests.size(), fw == FakeRouter::Firmware::Old ? 2 : 3) << targets(router.requests).toStdString();
    }
    {
        FakeRouter router(FakeRouter::Firmware::New);
        // Matches just the bare page that hands out the challenge. The old probe still gets its
        // 404, without which the sequence would not come this far.
        router.answer = [&router](const FakeRouter::Request& r) {
            if (r.target == "/login_sid.lua") return FakeRouter::Reply{200, "<SessionInfo><SID>0000000000000000</SID></SessionInfo>"};
            return router.routerAnswer(r);
        };
        DialRun run;
        ASSERT_TRUE(run.run(router.base()));
        EXPECT_EQ(run.notices, QStringList{QStringLiteral("FRITZ!Box Error: No <Challenge>")});
    }
    {
        FakeRouter router(FakeRouter::Firmware::Old);
        // The probe is answered normally, so there is a challenge to respond to; the login answer
        // then lacks the session id. Two requests in all show that nothing was switched on.
        router.answer = [&router](const FakeRouter::Request& r) {
            if (r.method == "POST") return FakeRouter::Reply{200, "<SessionInfo><Challenge>a1b2c3d4</Challenge></SessionInfo>"};
            return router.routerAnswer(r);
        };
        DialRun run;
        ASSERT_TRUE(run.run(router.base()));
        EXPECT_EQ(run.notices, QStringList{QStringLiteral("FRITZ!Box Error: No <SID>")});
        EXPECT_EQ(router.requests.size(), 2);
    }
}

// No answer at all: nothing listening, a router that never answers the probe,
// and one whose login POST times out (its own message, then the missing SID).
TEST(RouterDialSequence, ARouterThatDoesNotAnswerEndsTheSequenceInTime)
{
    const QString unreachable =
        QStringLiteral("Die FRITZ!Box ist nicht erreichbar oder die Firmware ist älter als xx.04.74 (Mai 2009)");
    {
        quint16 closedPort = 0;
        {
            // Lets the system pick a free port, then closes the listener at the end of the block,
            // so that connecting to that port is refused.
            FakeRouter gone;
            closedPort = gone.port();
        }
        DialRun run(quick());
        ASSERT_TRUE(run.run(QUrl(QStringLiteral("http://127.0.0.1:%1").arg(closedPort))));
        EXPECT_EQ(run.notices, QStringList{unreachable});
    }
    {
        FakeRouter router;
        // Keeps the connection open without a byte of answer, so the client's own timeout has to
        // end the wait.
        router.answer = [](const FakeRouter::Request&) { return FakeRouter::Reply{200, {}, true}; };
        DialRun run(quick());
        QElapsedTimer took;
        took.start();
        ASSERT_TRUE(run.run(router.base()));
        EXPECT_LT(took.elapsed(), 5000);
        EXPECT_EQ(run.notices, QStringList{unreachable});
        EXPECT_FALSE(run.dialled);
    }
    {
        FakeRouter router(FakeRouter::Firmware::Old);
        router.answer = [&router](const FakeRouter::Request& r) {
            if (r.method == "POST") return FakeRouter::Reply{200, {}, true};
            return router.routerAnswer(r);
        };
        DialRun run(quick());
        ASSERT_TRUE(run.run(router.base()));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(run.notices,
                  (QStringList{QStringLiteral("Gegenstelle antwortet nicht"), QStringLiteral("FRITZ!Box Error: No <SID>")}));
    }
    {
        // After the login only the answers are missing: the number is dialled all the same.
        FakeRouter router(FakeRouter::Firmware::Old);
        router.answer = [&router](const FakeRouter::Request& r) {
            // Matches the switching-on and the dialling request but not the login, whose body
            // starts with "getpage=". Stalled requests are counted too, because the router stores
            // a request before it asks for the answer.
            if (r.body.startsWith("telcfg:")) return FakeRouter::Reply{200, {}, true};
            return router.routerAnswer(r);
        };
        DialRun run(quick());
        ASSERT_TRUE(run.run(router.base()));
        EXPECT_TRUE(run.dialled);
        EXPECT_EQ(run.notices.size(), 2);
        EXPECT_EQ(router.requests.size(), 4);
    }
}

// Answers meant to harm: huge ones (announced or streamed), an entity that
// would expand, and a redirect to another host, which is not followed.
TEST(RouterDialSequence, HostileAnswersAreNotReadAndLeadNowhereElse)
{
    // A valid login page followed by 200 KiB of blanks, which XML allows after the root element.
    // Read in full it would yield a challenge, so the missing one shows that the size was what
    // counted.
    const QByteArray huge = FakeRouter::sessionInfo(FakeRouter::kSid, FakeRouter::kChallenge) + QByteArray(200 * 1024, ' ');
    for (bool noLength : {false, true}) {
        FakeRouter router;
        router.answer = [&](const FakeRouter::Request&) {
            FakeRouter::Reply r{200, huge};
            r.noLength = noLength;
            return r;
        };
        DialRun run;
        ASSERT_TRUE(run.run(router.base()));
        EXPECT_EQ(run.notices, QStringList{QStringLiteral("FRITZ!Box Error: No <Challenge>")}) << noLength;
        EXPECT_FALSE(run.dialled);
    }
    {
        FakeRouter router;
        router.answer = [](const FakeRouter::Request&) {
            // Expanded, "b" would be 8 times 10 letters "a", all of them hex digits, and its first
            // 8 would pass as a challenge. The notice therefore proves that no expansion took
            // place.
            return FakeRouter::Reply{200, "<!DOCTYPE s [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                                          "<SessionInfo><SID>&b;</SID><Challenge>&b;</Challenge></SessionInfo>"};
        };
        DialRun run;
        ASSERT_TRUE(run.run(router.base()));
        EXPECT_EQ(run.notices, QStringList{QStringLiteral("FRITZ!Box Error: No <Challenge>")});
    }
    {
        // Would answer the probe with a proper challenge if the redirect were followed, since the
        // location keeps the requested path. Instead the first router gets both the old and the
        // new probe.
        FakeRouter elsewhere(FakeRouter::Firmware::Old);
        FakeRouter router;
        router.answer = [&elsewhere](const FakeRouter::Request& r) {
            FakeRouter::Reply moved{302, {}};
            moved.extraHead = "Location: " + elsewhere.base().toEncoded() + r.target + "\r\n";
            return moved;
        };
        DialRun run;
        ASSERT_TRUE(run.run(router.base()));
        EXPECT_EQ(run.notices, QStringList{QStringLiteral("FRITZ!Box Error: No <Challenge>")});
        EXPECT_TRUE(elsewhere.requests.isEmpty());
        EXPECT_EQ(router.requests.size(), 2);
    }
}

TEST(RouterDialSequence, OneSequenceAtATimeAndOnlyWithADialableNumber)
{
    FakeRouter router;
    // No answer keeps the accepted sequence busy while the second start is tried.
    router.answer = [](const FakeRouter::Request&) { return FakeRouter::Reply{200, {}, true}; };
    RouterDial dial;
    EXPECT_FALSE(dial.start(router.base(), QStringLiteral("0171&x=1"), 1, QString()));
    EXPECT_FALSE(dial.start(QUrl(), QStringLiteral("0171"), 1, QString()));
    ASSERT_TRUE(dial.start(router.base(), QStringLiteral("0171"), 1, QString()));
    EXPECT_TRUE(dial.busy());
    EXPECT_FALSE(dial.start(router.base(), QStringLiteral("0172"), 1, QString()));
    int finished = 0;
    QObject::connect(&dial, &RouterDial::finished, [&finished] { ++finished; });
    // Waits for the request to arrive, so that abort() hits a sequence under way and not one that
    // has sent nothing yet.
    ASSERT_TRUE(waitFor([&router] { return router.requests.size() == 1; }));
    dial.abort();
    EXPECT_FALSE(dial.busy());
    // The condition never holds, so this just runs the event loop for 100 ms, in which a late
    // signal or further request would show up.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(finished, 0) << "an aborted sequence reports nothing";
    EXPECT_EQ(router.requests.size(), 1);
}
