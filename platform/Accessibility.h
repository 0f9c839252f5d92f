#pragma once

class QAccessibleEvent;
class QWidget;

namespace ctl {

// Lets assistive technology read and work our controls as it does Qt's own: a label's caption is its
// accessible name, a clickable label can be pressed. Our buttons, check boxes, text boxes, the list
// and the menu items of our windows read as unavailable, and take no action, while their window takes
// no input. Installed once by the application.
void installAccessibility();

// Whether assistive technology listens, so that controls tell it of their changes: Qt's own
// answer, or true while a notice listener is set.
bool accessibilityActive();

// Tells assistive technology of a change, through Qt, and a notice listener if one is set.
void sendNotice(QAccessibleEvent& event);

// Hears every notice that our controls send, as an update handler installed in Qt would, also where
// the platform has no accessibility (offscreen), for tests and benchmarks; nullptr ends it.
using NoticeListener = void (*)(QAccessibleEvent* event);
void setNoticeListener(NoticeListener listener);

// Tells assistive technology that the controls and menu items of a form became available or
// unavailable, after its window began or stopped taking input.
void announceInputState(QWidget* form);

} // namespace ctl
