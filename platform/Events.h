#pragma once

namespace ctl {

// Lets the window system deliver pending events from inside a running handler. Cheap enough to call
// after every step of a long run: events are delivered at most once a millisecond, so a click is
// answered within a few milliseconds while the run itself keeps the time.
void DoEvents();

// Delivers pending events now, whatever the time since the last delivery.
void DoEventsNow();

// The least time between two deliveries by DoEvents (1000 us); tests set 0 to see every step.
void setDeliveryInterval(int microseconds);

} // namespace ctl
