// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>
#include <boost/stacktrace.hpp>

#include <exception>

// A failure that the program raises itself. It remembers the stack of where it was raised,
// because the console shows that stack for failures that are caught far from their origin.
// Its text form is "Exception: " and the message; kinds with a text form of their own override it.
class Failure : public std::exception {
public:
    explicit Failure(QString message);

    [[nodiscard]] const QString& message() const { return m_message; }
    [[nodiscard]] virtual QString textForm() const;
    [[nodiscard]] QString stackTraceText() const;

    [[nodiscard]] const char* what() const noexcept override;

private:
    QString m_message;
    boost::stacktrace::stacktrace m_stackTrace;
    mutable QByteArray m_what;
};

// A failure whose text form is its kind's name, ": " and the message.
class NamedFailure : public Failure {
public:
    NamedFailure(QString kind, QString message);
    [[nodiscard]] QString textForm() const override;

private:
    QString m_kind;
};

// The text is not valid JSON: the message says what was wrong and where.
class FormatFailure : public NamedFailure {
public:
    explicit FormatFailure(QString message)
        : NamedFailure(QStringLiteral("FormatFailure"), std::move(message))
    {
    }
};

// A value has another type than the one expected: the message names the type found.
class TypeFailure : public NamedFailure {
public:
    explicit TypeFailure(QString message)
        : NamedFailure(QStringLiteral("TypeFailure"), std::move(message))
    {
    }
};

// Bytes that should be UTF-8 text are not: the message says where.
class DecodingFailure : public NamedFailure {
public:
    explicit DecodingFailure(QString message)
        : NamedFailure(QStringLiteral("DecodingFailure"), std::move(message))
    {
    }
};
