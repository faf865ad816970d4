// main_form_folders_test.cpp — opening folders and paths in the main window, the CD slide-show
// question, refreshing, clearing a folder's thumbnails, and the loads from the folder tree.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <fstream>

#include "browser/list/cool_list_view.h"
#include "browser/tree/tree_view_folders.h"
#include "core/base/program_globals.h"
#include "core/ui/check_list_box.h"
#include "mainwindow/ui/main_form.h"
#include "mainwindow/ui/tests/folder_fixture.h"
#include "platform/vcl/forms/messages.h"
#include "platform/vcl/forms/stdctrls.h"

using namespace mainwindow;

