// SPDX-License-Identifier: MIT

#pragma once

// The Material Icons font embedded in Velkaro.Material, added to the application's fonts once per
// process when an engine first imports the module: before any of the module's components exist,
// so that no window has to lay its text out again for a font that arrived after it.
namespace material_icons_font {

// Registers the embedded font unless it already is. A font that cannot be registered leaves the
// glyphs to a system font of the same family, if there is one.
void registerOnce();

// The application font id of the embedded font, or -1 before registerOnce() or after it failed.
[[nodiscard]] int registeredId();

} // namespace material_icons_font
