// SPDX-License-Identifier: MIT

#pragma once

#include "platform/failure.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <utility>

// Runs a reader over fuzzed bytes: what it reads, or its own word that it cannot (a FormatFailure or
// a TypeFailure), is an answer; anything else that escapes it is a finding.
template <typename Read> void expectReaderAnswers(Read&& read)
{
    try {
        std::forward<Read>(read)();
    } catch (const FormatFailure&) {
    } catch (const TypeFailure&) {
    } catch (const std::exception& other) {
        std::fprintf(stderr, "unexpected exception: %s\n", other.what());
        std::abort();
    }
}
