// file_type_filter.cpp — the filter's groups and the narrowing of the supported extensions.
#include "mainwindow/model/file_type_filter.h"

#include <QString>
#include <initializer_list>
#include <set>
#include <vector>

namespace mainwindow {

namespace {

using Extensions = std::vector<const char*>;

// Extensions stand here without a dot and in lower case; their order is the order of the masks in
// the filter string.
const Extensions kStandard{"jpg", "jpe", "jpeg", "bmp", "ico",  "emf", "wmf", "gif", "tga", "targa",
                           "pcx", "pic", "png",  "tif", "tiff", "psd", "pdd", "pcd", "ppm"};
const Extensions kMovies{"avi", "mpg", "mpeg", "mpe", "mov", "asf", "wmv"};
const Extensions kRaw{"crw", "cr2", "raw", "nef", "mrw", "raf", "orf", "dcr", "dc2", "kdc", "k25",
                      "x3f", "mos", "bay", "bmq", "cs1", "fff", "pef", "rdc", "srf", "032"};

// "*.a;*.b;…" of the lists' extensions, in order.
std::string Masks(std::initializer_list<Extensions> lists) {
    // The lists are joined end to end without removing duplicates, and no ";" follows the last
    // mask: "jpg" and "jpe" give "*.jpg;*.jpe".
    std::string masks;
    for (const Extensions& list : lists)
        for (const char* e : list) {
            if (!masks.empty()) masks += ";";
            masks += std::string("*.") + e;
        }
    return masks;
}

// Splits at ";", trims blanks at both ends of each piece and drops empty pieces, so "*.jpg;
// *.bmp;" gives "*.JPG" and "*.BMP". Both sides of the comparison in FilteredExtensions pass
// through here, which is what makes it ignore case.
std::vector<std::string> Patterns(const std::string& masks) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos <= masks.size()) {
        // After the last ";" find answers npos, the largest value, and the minimum turns that into
        // the end of the string.
        const std::size_t end = std::min(masks.find(';', pos), masks.size());
        std::string p = masks.substr(pos, end - pos);
        while (!p.empty() && p.front() == ' ') p.erase(p.begin());
        while (!p.empty() && p.back() == ' ') p.pop_back();
        if (!p.empty()) out.push_back(QString::fromStdString(p).toUpper().toStdString());
        // Steps over the ";"; after the last piece this passes the string's size and ends the
        // loop, also for an empty string.
        pos = end + 1;
    }
    return out;
}

}  // namespace

std::string DefaultFileTypeFilter() {
    // The order of the rows is the order of the groups in the filter string. Neither a name nor a
    // mask may hold a "|", since that character separates both the halves of a pair and the pairs.
    const std::pair<const char*, std::string> groups[] = {
        {"All Files (*.*)", "*.*"},
        {"Standard Images And Movies (No RAW)", Masks({kStandard, kMovies})},
        {"Standard Images (*.jpg, *.bmp, *.gif, *.png, etc)", Masks({kStandard})},
        {"Movies (*.avi, *.mpg, *.asf, *.mov, etc)", Masks({kMovies})},
        {"JPEG Image Files (*.jpg, *.jpe, *.jpeg)", Masks({{"jpg", "jpe", "jpeg"}})},
        {"Bitmaps (*.bmp)", Masks({{"bmp"}})},
        {"ICONS (*.ico)", Masks({{"ico"}})},
        {"Meta Files (*.wmf, *.emf)", Masks({{"wmf", "emf"}})},
        {"GIF (*.gif)", Masks({{"gif"}})},
        {"Targa (*.tga, *.targa)", Masks({{"tga", "targa"}})},
        {"PCX (*.pcx)", Masks({{"pcx"}})},
        {"PIC (*.pic)", Masks({{"pic"}})},
        {"Portable Network Group (*.png)", Masks({{"png"}})},
        {"TIFF (*.tif, *.tiff)", Masks({{"tif", "tiff"}})},
        {"Photo Shop (*.psd)", Masks({{"psd"}})},
        {"Photo Shop - Older  (*.pdd)", Masks({{"pdd"}})},
        {"Kodak Photo CD", Masks({{"pcd"}})},
        {"Portable Map Graphics (*.ppm)", Masks({{"ppm"}})},
        {"All RAW Photos (crw,nef,mrw,raf and more)", Masks({kRaw})},
        {"RAW Photos - Canon *.crw", Masks({{"crw", "cr2"}})},
        {"RAW Photos - Nikon *.nef", Masks({{"nef"}})},
        {"RAW Photos - Minolta *.mrw", Masks({{"mrw"}})},
        {"RAW Photos - Fuji *.raf", Masks({{"raf"}})},
        {"RAW Photos - Olympus *.orf", Masks({{"orf"}})},
        {"RAW Photos - Kodak *.dcr", Masks({{"dcr", "dc2", "kdc", "k25"}})},
        {"RAW Photos - Foveon *.x3f", Masks({{"x3f"}})},
        {"RAW Photos - Leaf *.mos", Masks({{"mos"}})},
        {"RAW Photos - Other", Masks({kRaw, {"sr2", "dng"}})},
    };
    std::string filter;
    for (const auto& [name, masks] : groups) {
        if (!filter.empty()) filter += "|";
        filter += std::string(name) + "|" + masks;
    }
    return filter;
}

// Gathers the wanted patterns first, then walks the supported entries, so the result keeps their
// order. With "*.JPG;*.PNG;*.GIF;" supported and the masks "*.gif;*.jpg;*.xyz" the answer is
// "*.JPG;*.GIF;". Empty masks give an empty answer.
std::string FilteredExtensions(const std::string& supported, const std::string& masks) {
    bool everything = false;
    std::set<std::string> wanted;
    for (const std::string& p : Patterns(masks)) {
        if (p == "*.*" || p == "*") everything = true;
        // At least one character must follow "*.", and no further wildcard: a mask such as "*.jp?"
        // is ignored, because entries are compared as whole strings and not matched as patterns.
        if (p.size() > 2 && p.compare(0, 2, "*.") == 0 && p.find_first_of("*?", 2) == std::string::npos)
            wanted.insert(p);
    }
    std::string out;
    // Each entry kept is followed by ";", the last one too; Patterns drops the empty piece this
    // leaves if the result is split again.
    for (const std::string& entry : Patterns(supported))
        if (everything || wanted.count(entry)) out += entry + ";";
    return out;
}

}  // namespace mainwindow
