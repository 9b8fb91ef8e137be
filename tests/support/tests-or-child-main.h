// SPDX-License-Identifier: MIT

#pragma once

#include <QCoreApplication>
#include <QTest>

// The main of a test that runs its own executable as the child app: started with `childArgument`
// and one value, the program is the child (which makes its own application object); otherwise it
// runs the tests.
template <typename Test>
int runTestsOrChild(int argc, char* argv[], const char* childArgument, int (*child)(int, char**))
{
    if (argc == 3 && qstrcmp(argv[1], childArgument) == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

#define VELKARO_TESTS_OR_CHILD_MAIN(Test, childArgument, child)                                              \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        return runTestsOrChild<Test>(argc, argv, childArgument, child);                                      \
    }
