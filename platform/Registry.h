#pragma once

#include <QString>
#include <cstdint>

namespace ctl {

// A read-only registry below HKEY_LOCAL_MACHINE, kept in a UTF-8 text file: one value a line, four
// fields separated by tabs: the key path (backslashes as written), the value name, the kind as a
// number (1 text, 4 32-bit number, any other raw bytes), and the data (text as it is, a number in
// decimal, bytes in hex). Blank lines and lines starting with "#" are skipped. A missing, unreadable
// or malformed file holds no keys. Key paths and value names match without regard to case.
using HKEY = int32_t;
inline constexpr HKEY HKEY_LOCAL_MACHINE = HKEY(0x80000002u);

inline constexpr uint32_t KEY_QUERY_VALUE = 0x0001;
inline constexpr uint32_t KEY_READ = 0x20019;
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_DWORD = 4;

inline constexpr int32_t ERROR_SUCCESS = 0;
inline constexpr int32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr int32_t ERROR_ACCESS_DENIED = 5;
inline constexpr int32_t ERROR_INVALID_HANDLE = 6;
inline constexpr int32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr int32_t ERROR_MORE_DATA = 234;

// Opens a key for reading; the file is read anew at each open. Rights beyond reading are refused.
int32_t RegOpenKeyExA(HKEY root, const char* subKey, uint32_t options, uint32_t samDesired, HKEY* result);
// Reads a value's kind and data. Without a data buffer it tells the size; a buffer too small gets
// nothing, ERROR_MORE_DATA and the size needed. Text values end in a NUL, numbers take four bytes.
int32_t RegQueryValueExA(HKEY key, const char* valueName, uint32_t* reserved, uint32_t* type, uint8_t* data,
                         uint32_t* dataSize);
int32_t RegCloseKey(HKEY key);

// The file: the one that TESSIVO_REGISTRY names, else registry.txt beside the program.
QString registryFile();

} // namespace ctl
