// burn_storage.cpp — the storages of a disc tree.
#include "publishing/disc/burn_storage.h"

#include <stdexcept>

namespace publishing {

namespace {

// Fills a storage's lists of files and sub-storages and answers their entries by index, each index
// passing one shared check before the vector is read.
void CheckIndex(int index, std::size_t count, const char* what) {
    // The sign is tested before the cast to unsigned; a count of 0 refuses even index 0, a count
    // of 3 accepts 0 to 2.
    if (index < 0 || static_cast<std::size_t>(index) >= count)
        throw std::out_of_range(std::string("Storage ") + what + " index out of range");
}

}  // namespace

void TStorage::AddFile(const std::string& source, const std::string& name, std::uint16_t tag) {
    // Element takes the name before the source, the reverse of the parameters; both are strings,
    // so a swap would still compile.
    files_.push_back({name, source, tag});
}

IBurnStorage& TStorage::AddStorage(const std::string& name) {
    // Each child is its own heap object, so references answered earlier stay valid when the vector
    // grows.
    storages_.push_back(std::make_unique<TStorage>(name));
    return *storages_.back();
}

const IBurnStorage& TStorage::GetSubStorage(int index) const {
    CheckIndex(index, storages_.size(), "sub-storage");
    return *storages_[static_cast<std::size_t>(index)];
}

IBurnStorage& TStorage::GetSubStorage(int index) {
    CheckIndex(index, storages_.size(), "sub-storage");
    return *storages_[static_cast<std::size_t>(index)];
}

const TStorage::Element& TStorage::File(int index) const {
    CheckIndex(index, files_.size(), "file");
    // This refers into the vector itself, so a later AddFile can invalidate it.
    return files_[static_cast<std::size_t>(index)];
}

}  // namespace publishing
