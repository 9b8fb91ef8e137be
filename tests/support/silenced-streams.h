// SPDX-License-Identifier: MIT

#pragma once

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

// The runner copies every byte of its children's output, and failures their stacks, to our own
// streams: a flood of it goes to nothing rather than into the test log.
class SilencedStreams {
public:
    SilencedStreams()
    {
        std::fflush(nullptr);
        const int null = ::open("/dev/null", O_WRONLY);
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            m_saved[stream] = ::dup(stream);
            ::dup2(null, stream);
        }
        ::close(null);
    }
    ~SilencedStreams()
    {
        std::fflush(nullptr);
        for (int stream : {STDOUT_FILENO, STDERR_FILENO}) {
            ::dup2(m_saved[stream], stream);
            ::close(m_saved[stream]);
        }
    }
    SilencedStreams(const SilencedStreams&) = delete;
    SilencedStreams& operator=(const SilencedStreams&) = delete;

private:
    int m_saved[3] = {-1, -1, -1};
};
