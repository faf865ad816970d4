// message_numbers.cpp — registered message numbers.
#include "platform/vcl/base/message_numbers.h"

#include <cctype>
#include <map>
#include <mutex>

// ---- Registered messages ----

UINT RegisteredMessageHash(const std::string& name) {
    if (name.empty()) return 0;
    // FNV-1a over the upper-cased bytes: fixed, so every process and every run agree.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : name) {
        h ^= static_cast<unsigned char>(std::toupper(c));
        h *= 16777619u;
    }
    constexpr std::uint32_t span = kRegisteredMessageLast - kRegisteredMessageFirst + 1;
    // The span is 0x4000, so the remainder keeps just the low 14 bits; folding the high half in
    // first lets the upper bits count. A hash of 0x12345678 becomes 0x1234444C, whose remainder
    // 0x044C gives 0xC44C.
    return kRegisteredMessageFirst + (h ^ (h >> 16)) % span;
}

UINT RegisterWindowMessage(const std::string& name) {
    if (name.empty()) return 0;
    static std::mutex mutex;
    static std::map<std::string, UINT> byName;  // upper-cased name -> number
    static std::map<UINT, std::string> byNumber;
    std::string key = name;
    for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // One lock covers the search and both inserts, so two threads registering one name get the
    // same number and the two maps stay in step.
    std::lock_guard lock(mutex);
    if (auto it = byName.find(key); it != byName.end()) return it->second;
    UINT n = RegisteredMessageHash(name);
    while (byNumber.count(n)) n = n == kRegisteredMessageLast ? kRegisteredMessageFirst : n + 1;
    byName[key] = n;
    byNumber[n] = key;
    return n;
}
