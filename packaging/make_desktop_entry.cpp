// make_desktop_entry.cpp — writes the installed desktop entry of the viewer: its name, the
// program it starts and the MIME type of every picture and movie kind the viewer opens, taken
// from the same registered picture classes and movie masks the running program lists.
//
//   make_desktop_entry OUTPUT DESKTOP_ID_ICON
#include <QCoreApplication>

#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/services/file_kinds.h"
#include "filetools/assoc/file_associations.h"
#include "formats/all/picture_classes.h"
#include "formats/loader/picture_loader.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_desktop_entry OUTPUT ICON\n");
        return 2;
    }
    QCoreApplication app(argc, argv);
    formats::RegisterPictureFormats(formats::AllPictureClasses());
    filetools::TFileAssociations types({{}, "zarnell", 5});
    types.FillTypeList(core::ProgramFileMasks());
    std::vector<std::string> mimeTypes;
    std::set<std::string> seen;
    for (const filetools::TAssocEntry& e : types.Entries)
        if (seen.insert(e.mimeType).second) mimeTypes.push_back(e.mimeType);
    if (mimeTypes.empty()) {
        std::fprintf(stderr, "make_desktop_entry: no MIME type found for the program's file kinds\n");
        return 1;
    }
    std::string text = filetools::InstalledDesktopEntryText(argv[2], mimeTypes);
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out) {
        std::fprintf(stderr, "make_desktop_entry: cannot write %s\n", argv[1]);
        return 1;
    }
    formats::UnregisterPictureFormats(formats::AllPictureClasses());
    return 0;
}
