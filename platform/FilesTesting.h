#pragma once

// For tests only: disk faults that a save meets on the new file it writes.
namespace ctl::testing {

// The calls on the new file that a save writes beside the old one or in place of a missing one.
enum class NewFileCall { Write, Sync };

// The next such call of the next save fails with error, as on a failing disk; 0 takes that back.
void failNewFile(NewFileCall call, int error);

} // namespace ctl::testing
