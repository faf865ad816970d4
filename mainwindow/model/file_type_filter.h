// file_type_filter.h — the file types the main window's filter offers (the groups of the program's
// open dialog) and the extensions the files list shows once the user has chosen some of them.
#pragma once

#include <string>

namespace mainwindow {

// The filter string of every group, name "|" mask pairs ("All Files (*.*)|*.*|Standard Images And
// Movies (No RAW)|*.jpg;…"), without a final "|".
std::string DefaultFileTypeFilter();

// The entries of `supported` ("*.JPG;*.PNG;…", upper case) that a pattern of `masks` ("*.jpg;*.bmp;",
// any case) names, in the order of `supported`. Only "*.ext" patterns count ("*.*" names every entry),
// so a type the program cannot show never becomes listed.
std::string FilteredExtensions(const std::string& supported, const std::string& masks);

}  // namespace mainwindow
