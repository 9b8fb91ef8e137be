// SPDX-License-Identifier: MIT

#include "platform/failure.h"

#include <QTest>

// Checks the text a failure gives and the trace it carries. The data function builds each failure
// and stores its finished text, so the test body compares two plain strings.
class FailureTest : public QObject {
    Q_OBJECT
private slots:
    void textFormNamesTheKind_data()
    {
        QTest::addColumn<QString>("textForm");
        QTest::addColumn<QString>("expected");
        // The base class labels itself "Exception", not "Failure", while the two derived kinds use
        // their own class names.
        QTest::newRow("plain") << Failure(QStringLiteral("broke")).textForm()
                               << QStringLiteral("Exception: broke");
        QTest::newRow("format") << FormatFailure(QStringLiteral("x")).textForm()
                                << QStringLiteral("FormatFailure: x");
        QTest::newRow("type") << TypeFailure(QStringLiteral("y")).textForm()
                              << QStringLiteral("TypeFailure: y");
    }
    void textFormNamesTheKind()
    {
        QFETCH(QString, textForm);
        QFETCH(QString, expected);
        QCOMPARE(textForm, expected);
    }

    void stackTraceNamesWhereItWasRaised()
    {
        // The throw stands in this slot itself because the trace has to contain the slot's name;
        // renaming the slot means changing the searched string too.
        try {
            throw Failure(QStringLiteral("here"));
        } catch (const Failure& failure) {
            QVERIFY2(failure.stackTraceText().contains(QStringLiteral("stackTraceNamesWhereItWasRaised")),
                     qPrintable(failure.stackTraceText()));
            QCOMPARE(QString::fromUtf8(failure.what()), QStringLiteral("Exception: here"));
        }
    }
};

QTEST_GUILESS_MAIN(FailureTest)
#include "failure-test.moc"
