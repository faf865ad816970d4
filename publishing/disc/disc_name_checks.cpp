// disc_name_checks.cpp — the file, comment and folder passes over the burner's list.
#include "publishing/disc/disc_name_checks.h"

#include <set>
#include <unordered_map>
#include <unordered_set>

#include "core/base/path_helpers.h"
#include "core/services/file_kinds.h"
#include "platform/vcl/base/sysutils.h"
#include "publishing/disc/disc_names.h"

namespace publishing {

namespace {

constexpr const char* kFileKind = "File";
constexpr const char* kFolderKind = "Folder";

std::string NamePart(const std::string& discPath) {
    const auto slash = discPath.rfind('/');
    return slash == std::string::npos ? discPath : discPath.substr(slash + 1);
}

std::string FolderPart(const std::string& discPath) {
    const auto slash = discPath.rfind('/');
    return slash == std::string::npos ? std::string() : discPath.substr(0, slash + 1);
}

// A comment file is matched with its extension in any case and the rest of its path exactly.
std::string CompanionKey(const std::string& path) {
    if (path.size() < 4) return path;
    return path.substr(0, path.size() - 4) + UpperCase(path.substr(path.size() - 4));
}

// An answer the dialog cannot give (a window closed some other way) keeps the name and asks again.
int KnownAnswer(int answer) {
    return answer >= lnAccept && answer <= lnRemoveAll ? answer : lnKeep;
}

// The name a rename gives when the dialog's name is not one a disc takes.
std::string DiscWorthyName(const std::string& typed) {
    return IsDiscNameAllowed(typed) ? typed : ShortenDiscName(typed, 0);
}

enum class Action { Keep, Rename, Remove };

// What the decision says for one name: asks when it must, and gives the new name on Rename.
Action Decide(const std::string& name, const char* kind, int& decision, const TAskLongName& ask,
              std::string& newName) {
    switch (decision) {
        case lnAutoRenameAll:
            newName = ShortenDiscName(name, 0);
            return Action::Rename;
        case lnRemoveAll:
            return Action::Remove;
        case lnKeepAll:
            return Action::Keep;
        default: {
            newName = name;
            const int answer = KnownAnswer(ask ? ask(newName, decision, kind) : lnKeep);
            decision = answer;
            if (answer == lnAccept || answer == lnAutoRenameAll) {
                newName = DiscWorthyName(newName);
                return newName.empty() ? Action::Keep : Action::Rename;
            }
            if (answer == lnRemove || answer == lnRemoveAll) return Action::Remove;
            return Action::Keep;
        }
    }
}

// The comment names a picture owns: its name + ".TXT" and + ".WAV" (for every item, as a comment
// of a comment is matched too) and, for pictures, the two other voice memo styles.
void AddOwnedKeys(const std::string& path, std::unordered_set<std::string>& keys) {
    keys.insert(CompanionKey(path + ".TXT"));
    keys.insert(CompanionKey(path + ".WAV"));
    if (core::IsCommentFileName(path)) return;
    const auto sounds = CommentSoundNames(path);
    keys.insert(CompanionKey(sounds[1]));
    keys.insert(CompanionKey(sounds[2]));
}

}  // namespace

void TDiscList::Add(std::string source, std::string discPath) {
    sources.push_back(std::move(source));
    discPaths.push_back(std::move(discPath));
    renamed.push_back(false);
}

void TDiscList::Delete(int index) {
    const auto at = static_cast<std::ptrdiff_t>(index);
    sources.erase(sources.begin() + at);
    discPaths.erase(discPaths.begin() + at);
    renamed.erase(renamed.begin() + at);
}

void CheckFileNames(TDiscList& list, const TAskLongName& ask, TDiscNameDecisions& decisions, bool allFiles) {
    decisions.file = lnAccept;
    for (int a = list.Count() - 1; a >= 0; --a) {
        const std::string name = NamePart(list.discPaths[static_cast<std::size_t>(a)]);
        if (core::IsCommentFileName(name) || IsDiscNameAllowed(name)) continue;
        std::string newName;
        switch (Decide(name, kFileKind, decisions.file, ask, newName)) {
            case Action::Rename: {
                auto& path = list.discPaths[static_cast<std::size_t>(a)];
                path = FolderPart(path) + newName;
                list.renamed[static_cast<std::size_t>(a)] = true;
                break;
            }
            case Action::Remove:
                list.Delete(a);
                break;
            case Action::Keep:
                break;
        }
    }
    FixCommentFiles(list, allFiles);
}

void FixCommentFiles(TDiscList& list, bool allFiles) {
    const int count = list.Count();
    // The name each item had before the file pass: a renamed one is still known by its source's.
    auto ownerName = [&](int i) {
        const auto k = static_cast<std::size_t>(i);
        return list.renamed[k] ? FolderPart(list.discPaths[k]) + core::SafeExtractFileName(list.sources[k])
                               : list.discPaths[k];
    };
    std::unordered_map<std::string, int> comments;  // comment key -> item
    for (int i = 0; i < count; ++i) {
        const std::string& path = list.discPaths[static_cast<std::size_t>(i)];
        if (core::IsCommentFileName(path)) comments.emplace(CompanionKey(path), i);
    }
    // Comments that pictures which keep their names also own stay where they are for them.
    std::unordered_set<std::string> keptOwners;
    for (int i = 0; i < count; ++i)
        if (!list.renamed[static_cast<std::size_t>(i)])
            AddOwnedKeys(list.discPaths[static_cast<std::size_t>(i)], keptOwners);

    std::set<int> moved;
    auto follow = [&](int comment, const std::string& newPath) {
        const auto c = static_cast<std::size_t>(comment);
        const std::string target = newPath + core::SafeExtractFileExt(list.discPaths[c]);
        if (moved.count(comment) || keptOwners.count(CompanionKey(list.discPaths[c]))) {
            list.Add(list.sources[c], target);  // a second owner: the comment goes on the disc twice
        } else {
            list.discPaths[c] = target;
            moved.insert(comment);
        }
    };
    for (int i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        if (!list.renamed[k]) continue;
        const std::string old = ownerName(i);
        const std::string newPath = list.discPaths[k];
        if (auto t = comments.find(CompanionKey(old + ".TXT")); t != comments.end())
            follow(t->second, newPath);
        // The voice memo the picture plays: the first style found, as the viewer looks it up.
        for (const std::string& sound : CommentSoundNames(old)) {
            if (auto s = comments.find(CompanionKey(sound)); s != comments.end()) {
                follow(s->second, newPath);
                break;
            }
        }
    }

    if (allFiles) return;
    std::unordered_set<std::string> owned;
    for (int i = 0; i < list.Count(); ++i) AddOwnedKeys(list.discPaths[static_cast<std::size_t>(i)], owned);
    for (int i = list.Count() - 1; i >= 0; --i) {
        const std::string& path = list.discPaths[static_cast<std::size_t>(i)];
        if (!core::IsCommentFileName(path) || core::IsProgramSoundFileName(path)) continue;
        const std::string ext = UpperCase(core::SafeExtractFileExt(path));
        if (ext != ".TXT" && ext != ".WAV") continue;
        if (!owned.count(CompanionKey(path))) list.Delete(i);
    }
}

void CheckFolderNames(TDiscList& list, const TAskLongName& ask, TDiscNameDecisions& decisions) {
    decisions.folder = lnAccept;
    std::set<std::string> kept;  // folders the user chose to keep in this pass
    for (int a = list.Count() - 1; a >= 0; --a) {
        if (a >= list.Count()) continue;
        std::string path = list.discPaths[static_cast<std::size_t>(a)];
        for (;;) {
            // One folder outwards: the path loses its last part.
            const auto slash = path.rfind('/');
            if (slash == std::string::npos) break;
            path.erase(slash);
            const std::string name = NamePart(path);
            if (name.empty()) break;
            const std::string parent = FolderPart(path);
            const std::string oldPrefix = parent + name + "/";
            if (IsDiscNameAllowed(name) || kept.count(oldPrefix)) continue;
            std::string newName;
            const Action action = Decide(name, kFolderKind, decisions.folder, ask, newName);
            if (action == Action::Keep) {
                kept.insert(oldPrefix);
                continue;
            }
            if (action == Action::Rename) {
                const std::string newPrefix = parent + newName + "/";
                for (auto& p : list.discPaths)
                    if (p.compare(0, oldPrefix.size(), oldPrefix) == 0)
                        p = newPrefix + p.substr(oldPrefix.size());
                continue;
            }
            for (int i = list.Count() - 1; i >= 0; --i)
                if (list.discPaths[static_cast<std::size_t>(i)].compare(0, oldPrefix.size(), oldPrefix) == 0)
                    list.Delete(i);
            break;
        }
    }
}

}  // namespace publishing
