// SPDX-License-Identifier: MIT

#include "page/held-key.h"

#import <AppKit/AppKit.h>

namespace held_key {

bool appKitEventRepeats()
{
    NSEvent* event = [NSApp currentEvent];
    // isARepeat raises for any event that is not a key's.
    return event != nil && [event type] == NSEventTypeKeyDown && [event isARepeat];
}

} // namespace held_key
