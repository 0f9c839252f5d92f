#pragma once

#include <QFile>
#include <QString>

namespace ctl {

// Opens a file that the user picked for reading, if it is a regular file. A FIFO, a device or a
// socket is refused before anything waits on it; so is a folder. The file stays open without waiting:
// a read that would wait for data (a file of /proc that the kernel fills) fails at once, with EAGAIN.
// On failure, reason tells why.
bool openRegularFile(QFile& file, QString& reason);

// Writes data as the whole new content of the file at path, through a link to a regular file too; a
// link to nothing creates the file it names. Links are followed as the system follows them, each
// target read relative to the folder of its link, and only where the system itself follows them: a
// link that it refuses (on a mount that follows none, another user's link in a sticky folder) has
// the save refused, and nothing written or created. Only the content changes: the file keeps its
// owner, group, permission bits (a set-id bit may drop, as on any write), every extended attribute
// with its access ACL, and its other names; a link stays a link. A file that the user may not write
// is refused. The old file stays as it was until the new content is complete: that is written to a
// new file beside it, of a short name of its own, given all that the old one keeps, which then
// takes its place. Where a new file takes a name, its folder is synced too, so that a save reported
// done outlasts a crash. The file is written in place instead wherever that cannot be done: where
// it has more than one name, where the folder takes no new file (no permission, no inode left, a
// quota), where the new file finds no room or cannot be given what the old one keeps, and where the
// swap is refused (a sticky folder like /tmp, a file mounted there); any other fault of the new
// file (a disk's input/output error) refuses the save, and the old file stays as it was. The write
// in place is done once room for the new content is reserved, or, where the file system reserves
// none, once the part past the old end is written, so that a full disk or the file-size limit
// refuses the save before any old byte changes. The write in place holds the file's lock (flock)
// until the file is synced: a save that finds it taken waits a few seconds at most, and is then
// refused with nothing written. The file written is the one checked, or the copy that an overlay
// makes of it as it is opened for writing: a name that leads to another file by then is refused. A
// path that is a folder, a FIFO, a socket or a device, or a link that leads round in a loop or on
// through too many links, is refused before anything is written. On failure, reason tells why.
bool saveWholeFile(const QString& path, const QByteArray& data, QString& reason);

// Why a file operation failed, as the user reads it: German for the common causes (missing, access
// denied, a folder, disk full, read-only, too large, no data without waiting, busy, a loop of links or
// too many of them), else the system's own text.
QString fileErrorReason(const QString& systemText);
QString fileErrorReason(int errorCode);

} // namespace ctl
