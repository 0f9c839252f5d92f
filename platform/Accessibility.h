#pragma once

class QWidget;

namespace ctl {

// Lets assistive technology read and work our controls as it does Qt's own: a label's caption is its
// accessible name, a clickable label can be pressed. Our buttons, check boxes, text boxes, the list
// and the menu items of our windows read as unavailable, and take no action, while their window takes
// no input. Installed once by the application.
void installAccessibility();

// Tells assistive technology that the controls and menu items of a form became available or
// unavailable, after its window began or stopped taking input.
void announceInputState(QWidget* form);

} // namespace ctl
