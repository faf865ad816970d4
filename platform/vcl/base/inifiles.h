// inifiles.h — TIniFile: a settings file of [Section] lines and key=value lines, with the
// profile-file rules of the original platform, written by our own code.
//
// Reading: section and key names match without regard to ASCII case; the first
// matching section and, inside it, the first matching key win; blanks around names and
// values are dropped, and a value enclosed in a pair of double or single quotes loses
// them; a value may hold "=" (only the first one separates). A missing or unreadable
// file reads as empty, so every Read answers its default.
//
// Writing: every Write, DeleteKey and EraseSection rewrites the whole file atomically
// (temporary file in the same folder, fsync, rename), keeping the other lines as they
// were; lines end with CR LF. A failure raises EIniFileException("Unable to write to
// <file>") and leaves the old file untouched; a file that exists but cannot be read is
// never overwritten. Values with blanks at either end are written in double quotes so
// they read back as written; a line break inside a value is written as a blank.
// Numbers are read and written in the C locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/base/classes.h"
#include "platform/vcl/base/datetime.h"

class TIniFile : public TObject {
public:
    explicit TIniFile(std::string fileName);
    const std::string& FileName() const { return fileName_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    // Decimal, or hexadecimal written "$1F" or "0x1F"; bad text answers `def`.
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    // Any integer other than 0 is true; bad text answers `def`.
    bool ReadBool(std::string_view section, std::string_view key, bool def) const;
    double ReadFloat(std::string_view section, std::string_view key, double def) const;
    // Dates and times in the forms DateToStr / TimeToStr / DateTimeToStr write.
    TDateTime ReadDate(std::string_view section, std::string_view key, TDateTime def) const;
    TDateTime ReadTime(std::string_view section, std::string_view key, TDateTime def) const;
    TDateTime ReadDateTime(std::string_view section, std::string_view key, TDateTime def) const;

    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);     // "1" / "0"
    void WriteFloat(std::string_view section, std::string_view key, double value);  // FloatToStr
    void WriteDate(std::string_view section, std::string_view key, TDateTime value);
    void WriteTime(std::string_view section, std::string_view key, TDateTime value);
    void WriteDateTime(std::string_view section, std::string_view key, TDateTime value);

    // The keys of the section, in file order (each once).
    void ReadSection(std::string_view section, TStrings& keys) const;
    // The section names, in file order (each once).
    void ReadSections(TStrings& sections) const;
    // "key=value" lines of the section.
    void ReadSectionValues(std::string_view section, TStrings& values) const;
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    // Removes every section of that name with all its lines.
    void EraseSection(std::string_view section);
    void DeleteKey(std::string_view section, std::string_view key);
    // Writes are immediate; nothing is pending.
    void UpdateFile() {}

private:
    std::string fileName_;
};

// TMemIniFile: the same file rules, read once into memory; reads and writes work on that copy and
// UpdateFile writes the whole file in one atomic replace (EIniFileException on failure, the old
// file left as it was). A file that exists but cannot be read reads as empty, says so in
// ReadFailed, and is never written over.
class TMemIniFile : public TObject {
public:
    explicit TMemIniFile(std::string fileName);
    const std::string& FileName() const { return fileName_; }
    bool ReadFailed() const { return readFailed_; }
    // Whether a write or an erase changed the copy since it was read or last written.
    bool Modified() const { return modified_; }

    std::string ReadString(std::string_view section, std::string_view key, std::string_view def) const;
    std::int32_t ReadInteger(std::string_view section, std::string_view key, std::int32_t def) const;
    bool ValueExists(std::string_view section, std::string_view key) const;
    void WriteString(std::string_view section, std::string_view key, std::string_view value);
    void WriteInteger(std::string_view section, std::string_view key, std::int32_t value);
    void WriteBool(std::string_view section, std::string_view key, bool value);     // "1" / "0"
    void WriteFloat(std::string_view section, std::string_view key, double value);  // FloatToStr
    void EraseSection(std::string_view section);
    void UpdateFile();

private:
    std::string fileName_;
    std::vector<std::string> lines_;
    bool readFailed_ = false;
    bool modified_ = false;
};
