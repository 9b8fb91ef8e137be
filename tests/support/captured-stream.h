// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryFile>
#include <QTest>

#include <cstdio>

#include <unistd.h>

// Sends one of our own streams into a file while it lives, so that a test sees what the code under
// test wrote there and when.
class CapturedStream {
public:
    // A process that may be killed keeps its capture in a folder that its parent removes.
    explicit CapturedStream(int descriptor, const QString& folder = QDir::tempPath())
        : m_descriptor(descriptor)
        , m_file(folder + QStringLiteral("/captured-XXXXXX"))
    {
        if (!m_file.open())
            qFatal("no temporary file for a captured stream");
        std::fflush(nullptr);
        m_saved = ::dup(descriptor);
        ::dup2(m_file.handle(), descriptor);
    }
    // QTest reports a failed check on standard output at once, so on failure the capture is passed on.
    ~CapturedStream()
    {
        std::fflush(nullptr);
        ::dup2(m_saved, m_descriptor);
        if (QTest::currentTestFailed())
            passOn();
        ::close(m_saved);
    }
    CapturedStream(const CapturedStream&) = delete;
    CapturedStream& operator=(const CapturedStream&) = delete;

    QByteArray bytes() const
    {
        std::fflush(nullptr);
        QFile file(m_file.fileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString text() const { return QString::fromUtf8(bytes()); }

    // The lines written since the last call, without their line breaks.
    QStringList takeLines()
    {
        const QByteArray all = bytes();
        const QByteArray added = all.mid(m_taken);
        m_taken = all.size();
        QStringList lines = QString::fromUtf8(added).split(u'\n');
        lines.removeLast(); // what follows the last line break
        return lines;
    }

    // Writes what was captured to where the stream went before, for a process that ends without
    // running destructors.
    void passOn() const
    {
        const QByteArray captured = bytes();
        [[maybe_unused]] const auto written = ::write(m_saved, captured.constData(), captured.size());
    }

private:
    int m_descriptor;
    int m_saved = -1;
    QTemporaryFile m_file;
    qsizetype m_taken = 0;
};
