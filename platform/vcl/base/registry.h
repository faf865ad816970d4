// registry.h — TRegistry over the registry store: the program's keys and values kept in a
// text file in the Windows .reg form.
//
// Stores:
//   HKEY_CURRENT_USER (and HKEY_CLASSES_ROOT, HKEY_USERS, kept beside it):
//     $XDG_CONFIG_HOME/Brontel/K7Tolvaro/registry.reg ($HOME/.config when unset);
//   HKEY_LOCAL_MACHINE: /etc/xdg/Brontel/K7Tolvaro/registry.reg, read only (empty when
//     absent): creating a key there fails and every write raises ERegistryException.
// The file starts "Windows Registry Editor Version 5.00"; keys are "[HKEY_…\Path]" lines,
// values "Name"="text" (\\ and \" escaped; texts with line breaks or other control
// characters as hex(1): UTF-16LE like the original tools write them), dword:0000001f,
// hex:01,02 for binary data; "@" is the key's default value. Files are UTF-8.
// Key and value names match without regard to ASCII case, as on the original platform.
// Every write rewrites the store atomically under a lock file, from a fresh read of it,
// so two running copies of the program do not lose each other's values.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/datetime.h"

using HKEY = std::uint32_t;
inline constexpr HKEY HKEY_CLASSES_ROOT = 0x80000000u;
inline constexpr HKEY HKEY_CURRENT_USER = 0x80000001u;
inline constexpr HKEY HKEY_LOCAL_MACHINE = 0x80000002u;
inline constexpr HKEY HKEY_USERS = 0x80000003u;

inline constexpr std::uint32_t KEY_READ = 0x20019;
inline constexpr std::uint32_t KEY_WRITE = 0x20006;
inline constexpr std::uint32_t KEY_ALL_ACCESS = 0xF003F;

// Value types as the store records them.
inline constexpr std::uint32_t REG_NONE = 0;
inline constexpr std::uint32_t REG_SZ = 1;
inline constexpr std::uint32_t REG_EXPAND_SZ = 2;
inline constexpr std::uint32_t REG_BINARY = 3;
inline constexpr std::uint32_t REG_DWORD = 4;

enum TRegDataType { rdUnknown, rdString, rdExpandString, rdInteger, rdBinary };

// The whole new content of one key for TRegistry::ReplaceKeys: its values, in order.
class TRegKeyContent {
public:
    // `key` as OpenKey takes it from the root ("\Software\…").
    explicit TRegKeyContent(std::string key) : key_(std::move(key)) {}
    void WriteString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, std::int32_t value);
    void WriteBool(std::string_view name, bool value) { WriteInteger(name, value ? 1 : 0); }
    const std::string& Key() const { return key_; }

    struct Value {
        std::string name;
        std::uint32_t type = REG_SZ;
        std::vector<std::uint8_t> data;
    };
    const std::vector<Value>& Values() const { return values_; }

private:
    std::string key_;
    std::vector<Value> values_;
};

class TRegistry : public TObject {
public:
    explicit TRegistry(std::uint32_t access = KEY_ALL_ACCESS);
    ~TRegistry() override;

    // Points the stores at other files (tests); empty texts restore the default places.
    static void SetStoreFiles(const std::string& userFile, const std::string& machineFile);
    static std::string UserStoreFile();
    static std::string MachineStoreFile();

    HKEY RootKey = HKEY_CURRENT_USER;  // set before opening a key
    std::uint32_t Access;
    bool LazyWrite = true;  // accepted; every write is stored at once

    // `key` starting with "\" is taken from the root; otherwise it is below the open key.
    bool OpenKey(std::string_view key, bool canCreate);
    bool OpenKeyReadOnly(std::string_view key);
    void CloseKey();
    bool CreateKey(std::string_view key);
    // Removes the key with all its sub-keys and values.
    bool DeleteKey(std::string_view key);
    // Replaces each key (with its sub-keys) by the content given, all in one write of the store:
    // either every key is replaced or, when the store cannot be written, none is. Keys are taken
    // from the root whether or not they start with "\".
    bool ReplaceKeys(const std::vector<TRegKeyContent>& contents);
    bool DeleteValue(std::string_view name);
    bool KeyExists(std::string_view key);
    bool ValueExists(std::string_view name);
    void GetKeyNames(TStrings& names);
    void GetValueNames(TStrings& names);
    bool HasSubKeys();
    // The open key's path below the root, without a leading "\" ("" when none is open).
    const std::string& CurrentPath() const { return currentPath_; }
    bool KeyOpen() const { return open_; }

    // A missing value reads as "". A value of another type raises
    // ERegistryException("Invalid data type for '<name>'").
    std::string ReadString(std::string_view name);
    // Missing: ERegistryException("Failed to get data for '<name>'"); other type: "Invalid data type …".
    std::int32_t ReadInteger(std::string_view name);
    bool ReadBool(std::string_view name);
    double ReadFloat(std::string_view name);        // 8-byte binary value
    TDateTime ReadDateTime(std::string_view name);  // 8-byte binary value
    // Copies the value's bytes into `buffer`; answers their count, 0 for a missing
    // value; a buffer that is too small raises "Invalid data type …".
    std::int32_t ReadBinaryData(std::string_view name, void* buffer, std::int32_t bufSize);
    std::vector<std::uint8_t> ReadBinary(std::string_view name);

    // Writes raise ERegistryException("Failed to set data for '<name>'") when no key is
    // open, the key was opened read only, the root is HKEY_LOCAL_MACHINE, or the store
    // cannot be written.
    void WriteString(std::string_view name, std::string_view value);
    void WriteExpandString(std::string_view name, std::string_view value);
    void WriteInteger(std::string_view name, std::int32_t value);
    void WriteBool(std::string_view name, bool value);
    void WriteFloat(std::string_view name, double value);
    void WriteDateTime(std::string_view name, TDateTime value);
    void WriteBinaryData(std::string_view name, const void* buffer, std::int32_t bufSize);

    // Bytes of the value (texts: UTF-8 bytes and a terminating zero); -1 when missing.
    std::int32_t GetDataSize(std::string_view name);
    TRegDataType GetDataType(std::string_view name);

private:
    std::string Resolve(std::string_view key) const;  // full path with the root's name
    std::string RootName() const;
    bool Writable() const;
    void WriteValue(std::string_view name, std::uint32_t type, std::vector<std::uint8_t> data);
    std::string currentPath_;
    bool open_ = false;
    bool readOnly_ = false;
};
