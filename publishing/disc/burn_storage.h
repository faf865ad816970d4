// burn_storage.h — the content of a data disc as a tree: a storage per folder, holding the files
// of that folder (their names on the disc and the paths of their sources on the computer) and its
// sub-storages. Nothing is copied: the disc image reads each source only while it is written.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace publishing {

// The name of the root of every tree.
inline constexpr const char* kRootStorageName = "RootStorage";

// What fills and reads a storage. Indexes run from 0 to the count less one; another index raises
// std::out_of_range.
class IBurnStorage {
public:
    virtual ~IBurnStorage() = default;

    // Appends a file: its source path, its name on the disc, and a caller's tag (0 here).
    virtual void AddFile(const std::string& source, const std::string& name, std::uint16_t tag) = 0;
    // Appends a new sub-storage named `name` and answers it; a second call with the same name
    // makes a second sub-storage.
    virtual IBurnStorage& AddStorage(const std::string& name) = 0;

    virtual int SubStorageCount() const = 0;
    virtual int FileCount() const = 0;
    virtual const std::string& FileSource(int index) const = 0;
    virtual const std::string& FileName(int index) const = 0;
    virtual std::uint16_t FileTag(int index) const = 0;
    virtual const std::string& SubStorageName(int index) const = 0;
    virtual const IBurnStorage& GetSubStorage(int index) const = 0;
    virtual IBurnStorage& GetSubStorage(int index) = 0;
    // The storage's own name.
    virtual const std::string& Name() const = 0;
};

// The tree's storage. A storage owns its sub-storages, so a tree lives as long as its root.
class TStorage final : public IBurnStorage {
public:
    explicit TStorage(std::string name) : name_(std::move(name)) {}

    void AddFile(const std::string& source, const std::string& name, std::uint16_t tag) override;
    IBurnStorage& AddStorage(const std::string& name) override;
    int SubStorageCount() const override { return static_cast<int>(storages_.size()); }
    int FileCount() const override { return static_cast<int>(files_.size()); }
    const std::string& FileSource(int index) const override { return File(index).source; }
    const std::string& FileName(int index) const override { return File(index).name; }
    std::uint16_t FileTag(int index) const override { return File(index).tag; }
    const std::string& SubStorageName(int index) const override { return GetSubStorage(index).Name(); }
    const IBurnStorage& GetSubStorage(int index) const override;
    IBurnStorage& GetSubStorage(int index) override;
    const std::string& Name() const override { return name_; }

private:
    struct Element {
        std::string name;    // the name on the disc
        std::string source;  // the full path on the computer
        std::uint16_t tag = 0;
    };
    const Element& File(int index) const;

    std::string name_;
    std::vector<Element> files_;
    std::vector<std::unique_ptr<TStorage>> storages_;
};

}  // namespace publishing
