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
// target read relative to the folder of its link, and only where the system itself follows them (not
// on a mount that follows none, nor another user's link in a sticky folder): elsewhere nothing is
// written or created. Only the content changes: the file keeps its owner, group, permission bits (a
// set-id bit may drop, as on any write), every extended attribute with its access ACL, and its other
// names; a link stays a link. A file that the user may not write is refused.
// The new content goes to a new file beside the old one, of a short name of its own, given all that
// the old one keeps, which then takes its place; its folder is then synced, so that a save reported
// done outlasts a crash. Where that cannot be done but the old file is safe to write (the file has
// more than one name; the folder takes no new file for want of permission, an inode or a quota; the
// new file finds no room or cannot take what the old one keeps; the swap is refused, in a sticky
// folder like /tmp or for a file mounted there), the old file is written in place. That is done
// under the file's lock (flock), which a save waits a few seconds for at most, and only once room
// for the new content is reserved or, where the file system reserves none, the part past the old
// end is written: a full disk, the file-size limit or a lock held by another refuses the save before
// any old byte changes. Any other fault of the new file (a disk's input/output error) refuses the
// save and leaves the old file as it was. The file written is the one checked, or the copy that an
// overlay makes of it as it is opened for writing: a name that leads to another file by then is
// refused. A path that is a folder, a FIFO, a socket or a device, or a link that leads round in a
// loop or on through too many links, is refused before anything is written. On failure, reason
// tells why.
bool saveWholeFile(const QString& path, const QByteArray& data, QString& reason);

// Why a file operation failed, as the user reads it: German for the common causes (missing, access
// denied, a folder, disk full, read-only, too large, no data without waiting, busy, a loop of links or
// too many of them), else the system's own text.
QString fileErrorReason(const QString& systemText);
QString fileErrorReason(int errorCode);

} // namespace ctl
