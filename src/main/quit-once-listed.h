// SPDX-License-Identifier: MIT

#pragma once

class QQmlApplicationEngine;

// For the test of an installed copy, which has no other way to see that the copy showed its page:
// once the window has drawn the page listing the devices, prints "Listed N devices" and ends the
// application; ends it with a failure when the page shows a failure instead.
void quitOnceListed(const QQmlApplicationEngine& engine);
