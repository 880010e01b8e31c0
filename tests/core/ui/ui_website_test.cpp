/*
 * Checks how a typed address becomes the URL that is handed to the desktop. A fake workspace
 * replaces the real one during each test and collects the URLs, so nothing is opened. The real one
 * is put back before the base fixture is torn down.
 */
#include "core/ui/OpenWebsite.h"
#include "support/Fakes.h"

#include <gtest/gtest.h>

namespace {
class OpenWebsiteTest : public GlobalsFixture {
protected:
    void SetUp() override
    {
        GlobalsFixture::SetUp();
        before_ = &workspace();
        setWorkspace(&opened);
    }
    void TearDown() override
    {
        setWorkspace(before_);
        GlobalsFixture::TearDown();
    }
    FakeWorkspace opened;

private:
    Workspace* before_ = nullptr;
};

TEST_F(OpenWebsiteTest, PutsHttpInFrontUnlessThereIsOne)
{
    struct Case {
        const char* address;
        const char* url;
    };
    // The scheme is recognised in any case and comes out in lower case. Blanks and line ends
    // around the address and a slash in front are dropped; inside the path a space becomes %20 and
    // "ü" its two UTF-8 bytes, %C3%BC.
    const Case cases[] = {
        {"www.x.de", "http://www.x.de"},
        {"HTTPS://x.de/a", "https://x.de/a"},
        {"http://x.de/?q=1&r=2", "http://x.de/?q=1&r=2"},
        {"/x.de", "http://x.de"},
        {" x.de/Müller Söhne\n", "http://x.de/M%C3%BCller%20S%C3%B6hne"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that the size of 1 below counts this address alone.
        opened.opened.clear();
        EXPECT_TRUE(openWebsite(c.address)) << c.address;
        ASSERT_EQ(opened.opened.size(), 1) << c.address;
        EXPECT_EQ(opened.opened[0].toEncoded().toStdString(), c.url) << c.address;
    }
}

TEST_F(OpenWebsiteTest, OtherSchemesNeverReachTheDesktop)
{
    for (const char* hostile : {"file:///etc/passwd", "javascript:alert(1)", "mailto:a@b.de", "smb://server/x"}) {
        opened.opened.clear();
        // The result is not checked; what counts is that any URL passed on is either invalid or
        // uses http.
        openWebsite(hostile);
        for (const QUrl& u : opened.opened)
            EXPECT_TRUE(!u.isValid() || u.scheme() == "http") << hostile << " -> " << u.toString().toStdString();
    }
}

TEST_F(OpenWebsiteTest, EmptyAddressShowsMessage)
{
    prompts.expectMessage();
    EXPECT_FALSE(openWebsite(""));
    EXPECT_TRUE(opened.opened.isEmpty());
    ASSERT_EQ(prompts.shown.size(), 1u);
    EXPECT_EQ(prompts.shown[0].text, "\nWebsite ist nicht eingetragen");
}
} // namespace
