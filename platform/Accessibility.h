#pragma once

namespace ctl {

// Lets assistive technology read our painted controls as it reads Qt's own: a label's caption is
// its accessible name, a clickable label can be pressed. Installed once by the application.
void installAccessibility();

} // namespace ctl
