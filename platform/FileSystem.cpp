/*
 * Answers two questions about paths through QFileInfo, without changing the file system.
 */
#include "platform/FileSystem.h"

#include <QFileInfo>
#include <cstring>

namespace ctl {

uint32_t GetShortPathNameA(const char* longPath, char* buffer, uint32_t length)
{
    if (!longPath || !*longPath || !QFileInfo::exists(QString::fromLocal8Bit(longPath)))
        return 0;
    const size_t size = std::strlen(longPath);
    // A path of 4 bytes needs a length of 5: given 4, this returns 5, the NUL included.
    if (size >= length || !buffer)
        return uint32_t(size + 1);
    std::memcpy(buffer, longPath, size + 1);
    return uint32_t(size);
}

bool FileExists(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && !info.isHidden();
}

} // namespace ctl
