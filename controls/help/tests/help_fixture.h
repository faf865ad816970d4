// help_fixture.h — a small help file: the category block, three tips, placeholders in both
// cases, the three kinds of link, an anchor and Windows-1252 letters.
#pragma once

#include <string>

namespace help_testing {

inline const std::string kHelpRtf =
    R"RTF({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fmodern\fprq1 Courier New;}}
{\colortbl ;\red255\green0\blue0;}
\pard\fs20 TipCategoriesStart\par
Getting started\par
+Welcome to @NAME@\par
+Using help\par
Tools\par
+Cropping\par
TipCategoriesEnd\par
Tip # welcome\par
(Getting started) Welcome to @name@\par
This is @NAME@, run as @NameExe@. Caf\'e9 na\'efve \u8364?.\par
See @the help tips@HELPTIPS|finding@ or @crop a photo@WM_CROP@ or @our site@http://example.org/@.\par
Tip # HELPTIPS\par
(Getting started) Using help\par
\b Bold\b0  text\par
\pard\qc Centred line\par
\pard\li720 Indented\par
\pard{\pntext\'b7\tab}{\*\pn\pnlvlblt{\pntxtb\'b7}}\li360 Bullet item\par
\pard #^finding#Find searches all tips for a word.\par
Tip # Crop\par
(Tools) Cropping\par
Cropping <not> built & ready; {\f1 fixed} \cf1 red\cf0  two  blanks, more blanks.\par
}
)RTF";

}  // namespace help_testing
