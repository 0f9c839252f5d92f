#pragma once

#include <QWidget>

namespace ctl {

// Gives a top-level window its owner: centred on it and kept above it, out of the taskbar.
void setWindowOwner(QWidget* window, QWidget* owner);

} // namespace ctl
