// SPDX-License-Identifier: MIT

#pragma once

#include "page/page-timings.h"

class PreferenceStore;
class QQmlEngine;

// What a page works with that the app makes once for its run: the store that keeps the favourites
// between runs (none: they last as long as the page) and the page's timings. The store must
// outlive the pages.
struct PageEnvironment {
    PreferenceStore* store = nullptr;
    PageTimings timings;

    // The pages that this engine makes from now on take this environment as they begin.
    void giveTo(QQmlEngine& engine) const;
    // What the engine gives its pages: the default environment when it was given none.
    [[nodiscard]] static PageEnvironment of(const QQmlEngine* engine);
};
