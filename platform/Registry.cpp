/*
 * Serves registry-style queries from a text file. Opening a key parses the whole file and stores
 * the values of that one key under a new handle; queries then read only this snapshot, so later
 * edits to the file show up only after another open. Closing the handle drops the snapshot. The
 * table of open keys is shared by the process and has no lock, so calls must not overlap across
 * threads.
 */
#include "platform/Registry.h"

#include "platform/Program.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringList>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

namespace ctl {

namespace {
// A registry of a program's few values, not a database.
constexpr qint64 MaxStoreBytes = 1024 * 1024;

struct Value
{
    QString key;
    QString name;
    uint32_t kind;
    QByteArray data;
};
using Store = std::vector<Value>;

std::map<HKEY, Store>& openKeys()
{
    static std::map<HKEY, Store> keys;
    return keys;
}

std::optional<QByteArray> parseData(uint32_t kind, const QString& field)
{
    // The NUL becomes part of the data and so counts in the reported size: abc takes 4 bytes.
    if (kind == REG_SZ)
        return field.toUtf8().append('\0');
    if (kind == REG_DWORD) {
        bool ok = false;
        const long long n = field.toLongLong(&ok, 10);
        // Signed and unsigned spellings are both accepted: -1 and 4294967295 give the same four
        // bytes.
        if (!ok || n < INT32_MIN || n > UINT32_MAX)
            return std::nullopt;
        const uint32_t v = uint32_t(n);
        // Lowest byte first, whatever the host's order: 258 becomes 02 01 00 00.
        const char bytes[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        return QByteArray(bytes, 4);
    }
    if (field.size() % 2 != 0)
        return std::nullopt;
    // fromHex skips characters that are not hex digits, so without this check a typing error would
    // silently change the data.
    for (QChar c : field) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F')))
            return std::nullopt;
    }
    return QByteArray::fromHex(field.toLatin1());
}

std::optional<Store> parseStore(const QString& text)
{
    Store store;
    for (QString line : text.split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const QStringList fields = line.split('\t');
        // One bad line rejects the whole file, not just itself. The value name may be empty: a
        // query with a null name finds such a value.
        if (fields.size() != 4 || fields[0].isEmpty())
            return std::nullopt;
        bool ok = false;
        const uint32_t kind = fields[2].toUInt(&ok, 10);
        if (!ok)
            return std::nullopt;
        std::optional<QByteArray> data = parseData(kind, fields[3]);
        if (!data)
            return std::nullopt;
        store.push_back({fields[0], fields[1], kind, *data});
    }
    return store;
}

Store readStore()
{
    const QString path = registryFile();
    // Only an ordinary file of a sensible size: a FIFO or a device would hold up the window.
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > MaxStoreBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // One byte beyond the limit is requested so that a file that grew after the size check is
    // still noticed.
    const QByteArray bytes = file.read(MaxStoreBytes + 1);
    if (bytes.size() > MaxStoreBytes)
        return {};
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    if (utf8.hasError())
        return {};
    return parseStore(text).value_or(Store{});
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}
} // namespace

QString registryFile()
{
    const QString named = qEnvironmentVariable("TESSIVO_REGISTRY");
    return named.isEmpty() ? QDir(Program::folder()).filePath("registry.txt") : named;
}

int32_t RegOpenKeyExA(HKEY root, const char* subKey, uint32_t options, uint32_t samDesired, HKEY* result)
{
    (void)options;
    if (!result)
        return ERROR_INVALID_PARAMETER;
    if (root != HKEY_LOCAL_MACHINE)
        return ERROR_FILE_NOT_FOUND;
    if ((samDesired & ~KEY_READ) != 0)
        return ERROR_ACCESS_DENIED;
    const QString path = QString::fromLocal8Bit(subKey ? subKey : "");
    // The closing backslash keeps a mere prefix from matching: Soft\App is found through
    // Soft\App\Sub but not through Soft\Apple. A key that has only subkeys thus opens, holding no
    // values.
    const QString below = path + '\\';
    bool found = false;
    Store values;
    for (Value& v : readStore()) {
        found = found || sameName(v.key.left(below.size()), below);
        if (sameName(v.key, path))
            values.push_back(std::move(v));
    }
    if (!found && values.empty())
        return ERROR_FILE_NOT_FOUND;
    static HKEY next = 0x100;
    *result = next;
    next = next == INT32_MAX ? 0x100 : next + 1;
    openKeys()[*result] = std::move(values);
    return ERROR_SUCCESS;
}

int32_t RegQueryValueExA(HKEY key, const char* valueName, uint32_t* reserved, uint32_t* type, uint8_t* data,
                         uint32_t* dataSize)
{
    (void)reserved;
    const auto it = openKeys().find(key);
    if (it == openKeys().end())
        return ERROR_INVALID_HANDLE;
    if (data && !dataSize)
        return ERROR_INVALID_PARAMETER;
    const QString name = QString::fromLocal8Bit(valueName ? valueName : "");
    // Among duplicate names the first in file order wins.
    for (const Value& v : it->second) {
        if (!sameName(v.name, name))
            continue;
        if (type)
            *type = v.kind;
        const uint32_t size = uint32_t(v.data.size());
        // The kind has already been reported here, so a caller whose buffer is too small still
        // learns it along with the size.
        if (data && *dataSize < size) {
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (data)
            std::memcpy(data, v.data.constData(), size);
        if (dataSize)
            *dataSize = size;
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

int32_t RegCloseKey(HKEY key)
{
    return openKeys().erase(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

} // namespace ctl
