// make_quilt_textures.cpp — writes the program's texture pictures into a folder.
//   make_quilt_textures <folder>
#include <cstdio>

#include "publishing/quilt/quilt_textures.h"

// Writes the texture pictures into the folder given as the only argument, and exits with 0 when
// all were written, 1 when some are lacking and 2 on a wrong argument count.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_quilt_textures <folder>\n");
        return 2;
    }
    const int expected = int(publishing::QuiltTextureNames().size());
    const int written = publishing::WriteQuiltTextures(argv[1]);
    if (written != expected) {
        std::fprintf(stderr, "make_quilt_textures: wrote %d of %d pictures into %s\n", written, expected,
                     argv[1]);
        return 1;
    }
    return 0;
}
