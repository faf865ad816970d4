// fonts.cpp — the font check of the fixtures, apart because it needs Qt Gui's font database.
#include <QFontDatabase>
#include <QString>
#include <QStringList>

#include "tests/harness/fixtures.h"

namespace testing_support {

bool FontInstalled(const std::string& family) {
    return QFontDatabase::families().contains(QString::fromStdString(family), Qt::CaseInsensitive);
}

}  // namespace testing_support
