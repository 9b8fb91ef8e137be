// SPDX-License-Identifier: MIT

#include "platform/command-failure.h"
#include "platform/command-line.h"
#include "support/time-limits.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTest>

#include <optional>

namespace {

// Python's shlex in POSIX mode is the reference for the splitting rules; it answers null where it
// refuses the text.
std::optional<QStringList> shlexSplit(const QString& text)
{
    QProcess python;
    const QStringList arguments{QStringLiteral("-c"),
                                QStringLiteral("import json, shlex, sys\n"
                                               "try:\n"
                                               "    print(json.dumps(shlex.split(sys.argv[1], posix=True)))\n"
                                               "except ValueError:\n"
                                               "    print('null')\n"),
                                text};
    python.start(QStringLiteral("python3"), arguments);
    if (!python.waitForFinished(operationTimeLimitMs) || python.exitCode() != 0)
        qFatal("python3 could not check a split: %s", python.readAllStandardError().constData());
    const QJsonDocument answer = QJsonDocument::fromJson(python.readAllStandardOutput());
    if (!answer.isArray())
        return std::nullopt;
    QStringList words;
    for (const auto& word : answer.array())
        words.append(word.toString());
    return words;
}

QStringList wordsOf(const CommandLine& command)
{
    return QStringList{command.program} + command.arguments;
}

} // namespace

// moc loses the class when raw strings with quotes sit inside it, so the bodies follow it.
class CommandLineTest : public QObject {
    Q_OBJECT
private slots:
    void splitsIntoWordsByShellRules_data();
    void splitsIntoWordsByShellRules();
    void unsplittableLineFailsNamingLineAndProblem_data();
    void unsplittableLineFailsNamingLineAndProblem();
    void scriptEndsCommandsAtUnquotedNewlines();
    void displayQuotesArgumentsThatNeedIt_data();
    void displayQuotesArgumentsThatNeedIt();
    void displayFormSplitsBackToTheSameWords_data();
    void displayFormSplitsBackToTheSameWords();
};

void CommandLineTest::splitsIntoWordsByShellRules_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("words");
    // False where POSIX shells and shlex part ways; the test then checks that they still do.
    QTest::addColumn<bool>("asShlex");

    QTest::newRow("plain words") << QStringLiteral("xcrun simctl list devices available -j")
                                 << QStringList{"xcrun", "simctl", "list", "devices", "available", "-j"}
                                 << true;
    QTest::newRow("runs of blanks and tabs")
        << QStringLiteral("  a \t b   c\t") << QStringList{"a", "b", "c"} << true;
    QTest::newRow("single quotes keep everything")
        << QStringLiteral(R"(echo 'a "b" \ $x')") << QStringList{"echo", R"(a "b" \ $x)"} << true;
    QTest::newRow("double quotes keep single quotes")
        << QStringLiteral(R"(echo "it's")") << QStringList{"echo", "it's"} << true;
    QTest::newRow("escaped double quote in double quotes")
        << QStringLiteral(R"("say \"hi\"")") << QStringList{R"(say "hi")"} << true;
    QTest::newRow("escaped backslash in double quotes")
        << QStringLiteral(R"("a\\b")") << QStringList{R"(a\b)"} << true;
    QTest::newRow("other backslashes stay in double quotes")
        << QStringLiteral(R"("a\nb\x")") << QStringList{R"(a\nb\x)"} << true;
    // A shell would expand them unescaped, so the backslash is consumed; shlex keeps it.
    QTest::newRow("escaped dollar in double quotes")
        << QStringLiteral(R"("\$HOME")") << QStringList{"$HOME"} << false;
    QTest::newRow("escaped backtick in double quotes")
        << QStringLiteral(R"("\`x\`")") << QStringList{"`x`"} << false;
    QTest::newRow("backslash outside quotes takes the next character")
        << QStringLiteral(R"(a\ b c\"d \'e \\f)") << QStringList{"a b", R"(c"d)", "'e", R"(\f)"} << true;
    QTest::newRow("adjacent parts make one word")
        << QStringLiteral(R"(a'b'"c"d)") << QStringList{"abcd"} << true;
    QTest::newRow("empty quotes are empty words")
        << QStringLiteral(R"(a '' "" b)") << QStringList{"a", "", "", "b"} << true;
    QTest::newRow("no expansion") << QStringLiteral("echo $HOME ~ *.txt $(date) `date` {a,b}")
                                  << QStringList{"echo", "$HOME", "~", "*.txt", "$(date)", "`date`", "{a,b}"}
                                  << true;
    QTest::newRow("operators are plain characters")
        << QStringLiteral("a;b | c && d > e") << QStringList{"a;b", "|", "c", "&&", "d", ">", "e"} << true;
    QTest::newRow("hash starts no comment")
        << QStringLiteral("echo #x a#b") << QStringList{"echo", "#x", "a#b"} << true;
    QTest::newRow("quoted newlines stay")
        << QStringLiteral("echo 'a\nb' \"c\nd\"") << QStringList{"echo", "a\nb", "c\nd"} << true;
    // A shell joins the lines; shlex keeps the newline as an escaped character.
    QTest::newRow("backslash newline joins lines")
        << QStringLiteral("ab\\\ncd \"e\\\nf\"") << QStringList{"abcd", "ef"} << false;
    QTest::newRow("text beyond ASCII")
        << QStringLiteral("echo \"Grüße 📱\" ünï") << QStringList{"echo", "Grüße 📱", "ünï"} << true;
}

void CommandLineTest::splitsIntoWordsByShellRules()
{
    QFETCH(QString, text);
    QFETCH(QStringList, words);
    QFETCH(bool, asShlex);

    const QList<CommandLine> commands = splitScript(text);
    QCOMPARE(commands.size(), 1);
    QCOMPARE(wordsOf(commands.first()), words);

    const std::optional<QStringList> reference = shlexSplit(text);
    QVERIFY(reference.has_value());
    if (asShlex)
        QCOMPARE(*reference, words);
    else
        QVERIFY2(*reference != words, "shlex agrees now: mark the row as agreeing");
}

void CommandLineTest::unsplittableLineFailsNamingLineAndProblem_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("problem");
    QTest::newRow("single quote") << QStringLiteral("echo 'abc") << QStringLiteral("unmatched single quote");
    QTest::newRow("double quote") << QStringLiteral(R"(echo "abc)")
                                  << QStringLiteral("unmatched double quote");
    QTest::newRow("escaped closing double quote")
        << QStringLiteral(R"(echo "abc\")") << QStringLiteral("unmatched double quote");
    QTest::newRow("single quote on a later line")
        << QStringLiteral("true\necho 'abc") << QStringLiteral("unmatched single quote");
    QTest::newRow("backslash at the end")
        << QStringLiteral(R"(echo abc\)") << QStringLiteral("nothing to escape after the last backslash");
}

void CommandLineTest::unsplittableLineFailsNamingLineAndProblem()
{
    QFETCH(QString, text);
    QFETCH(QString, problem);
    const QString line = text.section(u'\n', -1);
    try {
        splitScript(text);
        QFAIL("the text was split");
    } catch (const CommandFailure& failure) {
        QCOMPARE(failure.message(), line + QStringLiteral(", error: ") + problem);
        QVERIFY(!failure.result().has_value());
    }
    QCOMPARE(shlexSplit(text), std::nullopt);
}

void CommandLineTest::scriptEndsCommandsAtUnquotedNewlines()
{
    const QString script = QStringLiteral("a 1\n\n \t \nb '2\n3' \\\n  c\nd");
    const QList<CommandLine> expected{
        {QStringLiteral("a"), {QStringLiteral("1")}},
        {QStringLiteral("b"), {QStringLiteral("2\n3"), QStringLiteral("c")}},
        {QStringLiteral("d"), {}},
    };
    QCOMPARE(splitScript(script), expected);
    QCOMPARE(splitScript(QStringLiteral(" \n\t\n")), QList<CommandLine>{});
}

void CommandLineTest::displayQuotesArgumentsThatNeedIt_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("display");
    QTest::newRow("plain") << QStringList{"simctl", "boot", "A1-B2", "--arch=x86_64"}
                           << QStringLiteral("xcrun simctl boot A1-B2 --arch=x86_64");
    QTest::newRow("empty") << QStringList{""} << QStringLiteral(R"(xcrun "")");
    QTest::newRow("blank") << QStringList{"a b"} << QStringLiteral(R"(xcrun "a b")");
    QTest::newRow("tab") << QStringList{"a\tb"} << QStringLiteral("xcrun \"a\tb\"");
    QTest::newRow("double quote only") << QStringList{R"(say "hi")"} << QStringLiteral(R"(xcrun 'say "hi"')");
    QTest::newRow("single quote only") << QStringList{"it's"} << QStringLiteral(R"(xcrun "it's")");
    QTest::newRow("both quotes") << QStringList{R"(it's "x")"} << QStringLiteral(R"(xcrun "it's \"x\"")");
    QTest::newRow("shell characters alone") << QStringList{"$x;y|z"} << QStringLiteral("xcrun $x;y|z");
    QTest::newRow("backslashes as they are")
        << QStringList{R"(a\b)", R"(c \d)"} << QStringLiteral(R"(xcrun a\b "c \d")");
}

void CommandLineTest::displayQuotesArgumentsThatNeedIt()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, display);
    QCOMPARE(displayCommandLine({QStringLiteral("xcrun"), arguments}), display);
}

void CommandLineTest::displayFormSplitsBackToTheSameWords_data()
{
    QTest::addColumn<QString>("argument");
    for (const char* argument : {"", "a b", "it's", R"(say "hi")", R"(it's "both")", "$HOME; rm -rf /", "-n",
                                 "tab\there", "line\nbreak", "`x` $(y)", "ünï cödé 📱", "'", "\""})
        QTest::newRow(argument) << QString::fromUtf8(argument);
}

void CommandLineTest::displayFormSplitsBackToTheSameWords()
{
    QFETCH(QString, argument);
    const CommandLine command{QStringLiteral("program"), {argument, QStringLiteral("next")}};
    QCOMPARE(splitScript(displayCommandLine(command)), QList<CommandLine>{command});
}

QTEST_GUILESS_MAIN(CommandLineTest)
#include "command-line-test.moc"
