/*
 * Runs small shell scripts through runScriptHandler and checks what reaches them and what comes
 * back: the exit code of a script that ran, or -1 if none could be run. The fixture writes each
 * script into a temporary directory, where the script can leave its arguments for written() to
 * read.
 */
#include "core/scripts/ScriptHandler.h"

#include "support/Fakes.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class ScriptHandler : public GlobalsFixture {
protected:
    // A script that writes its arguments, one a line, to a file and answers with `result`.
    QString script(const QString& body)
    {
        const QString path = dir.path() + "/script.sh";
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(("#!/bin/sh\n" + body + "\n").toUtf8());
        // Must come before the script is run: it flushes the text, and Linux refuses to execute a
        // file that is still open for writing.
        f.close();
        f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return path;
    }
    QString written() const
    {
        QFile f(dir.path() + "/args.txt");
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    // New for each test, so args.txt, which the script only appends to, starts out missing.
    QTemporaryDir dir;
};

} // namespace

TEST_F(ScriptHandler, ArgumentsReachTheScriptAsTheyAre)
{
    // The quotes around $@ and $a keep the script's own shell from splitting or expanding the
    // arguments.
    const QString s = script("for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$(dirname \"$0\")/args.txt\"; done; echo 0");
    EXPECT_EQ(runScriptHandler(s, "BankX", "bankx", {"Muster; rm -rf /", "\"quoted\"", "$(echo x)", "Ümlaut"}), 0);
    EXPECT_EQ(written(), QStringLiteral("bankx\nMuster; rm -rf /\n\"quoted\"\n$(echo x)\nÜmlaut\n"));
}

TEST_F(ScriptHandler, ResultsAndErrors)
{
    EXPECT_EQ(runScriptHandler(script("echo 7"), "MacGiro", "macgiro", {}), 0) << "a result other than 0 is only logged";
    EXPECT_EQ(runScriptHandler(script("echo Fehler >&2; exit 3"), "MacGiro", "macgiro", {}), 3);
    EXPECT_EQ(runScriptHandler(dir.path() + "/fehlt", "MacGiro", "macgiro", {}), -1);
    EXPECT_EQ(runScriptHandler(QString(), "../../bin/sh", "x", {}), -1) << "only scripts of the installation";
    EXPECT_TRUE(scriptExecutable("../x").isEmpty());
}
