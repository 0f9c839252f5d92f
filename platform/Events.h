#pragma once

class QWidget;

namespace ctl {

// Lets the window system deliver pending events from inside a running handler. Cheap enough to call
// after every step of a long run: events are delivered at most once a millisecond, so a click is
// answered within a few milliseconds while the run itself keeps the time.
void DoEvents();

// Delivers pending events now, whatever the time since the last delivery.
void DoEventsNow();

// For a run that delivers no events once it has begun: lets the window system put a window that has
// just been shown on the screen, without which it could not be painted. Waits until the window is
// exposed, at most 100 ms; meanwhile no input, no timer and no socket notification is delivered,
// only the window system's other events and those already posted.
void WaitExposed(QWidget* window);

// The least time between two deliveries by DoEvents (1000 us); tests set 0 to see every step.
void setDeliveryInterval(int microseconds);

} // namespace ctl
