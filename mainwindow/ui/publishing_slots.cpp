// publishing_slots.cpp — the one set of publishing slots of the program.
#include "mainwindow/ui/publishing_slots.h"

namespace mainwindow {

PublishingServices PublishingHooks;

}  // namespace mainwindow
