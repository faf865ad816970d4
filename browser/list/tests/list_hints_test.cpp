// Tests of the property hint texts: the lines of a small file, the camera block, a file not yet
// scanned, and the not-available texts of a missing file and of a shortcut whose target is gone.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "browser/list/list_hints.h"

namespace browser {
namespace {

// Gives the record of a scanned, existing file. The tests below turn it into an unscanned or a
// missing one by setting single fields to -1.
TclvFileData Record(std::int32_t size) {
    TclvFileData r;
    InitFileData(r, false);
    r.Info.Width = 640;
    r.Info.Height = 480;
    r.Info.FileSize = size;
    // The packed file date counts years from 1980, so 26 means 2006, and holds the seconds halved,
    // so 4 reads back as 8.
    r.Info.FileDate = (26 << 25) | (3 << 21) | (7 << 16) | (14 << 11) | (5 << 5) | 4;  // 2006-03-07 14:05:08
    return r;
}

TEST(PropertyHint, SmallFileHasBytesAndKilobytesButNoMegabytes) {
    // The item index counts from 0 but the text counts from 1, so index 2 is shown as file 3.
    const TclvPropertyTexts t = GetFilePropertyTexts(2, Record(1536), "/photos/trip/beach.jpg", "");
    EXPECT_EQ(t.Header, "File Properties: \n");
    EXPECT_EQ(t.Name, "beach.jpg");
    EXPECT_EQ(t.PropertyLines,
              "   File #: 3\n   Type  : Photo File\n   Res   : 640x480\n   Date  : 03/07/2006 14:05:08\n"
              "   Size  : 1,536 bytes\n   Size  : 1.5KB");
    EXPECT_EQ(t.ExifLines, "");
    EXPECT_FALSE(t.Missing);
    EXPECT_EQ(FormatFilePropertyHint(t), t.Header + "   Name :beach.jpg\n" + t.PropertyLines);
    // The measuring text has a run of X where the shown text has the file name; the rest is the
    // same.
    EXPECT_EQ(t.Measure, t.Header + "   Name :XXXXXXXXXXXXXXXXXXXXXXX\n" + t.PropertyLines);
}

TEST(PropertyHint, SizesAndKindsTable) {
    // The last size line is in the largest unit the file reaches: 1,023 bytes gets no kilobyte
    // line, and 3145728 + 524288 bytes are 3.5 times 1048576. A whole number of megabytes is
    // written without decimals. The kind follows the extension in any case, as "clip.AVI" shows.
    struct Case {
        std::int32_t size;
        const char* name;
        const char* kind;
        const char* lastSize;
    } const cases[] = {
        {1023, "a.jpg", "Photo File", "   Size  : 1,023 bytes"},
        {1048576, "a.wav", "Sound File", "   Size  : 1MB"},
        {3145728 + 524288, "clip.AVI", "Movie File", "   Size  : 3.5MB"},
        {100, "x.mid", "Sound File", "   Size  : 100 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TclvPropertyTexts t = GetFilePropertyTexts(0, Record(c.size), std::string("/p/") + c.name, "");
        EXPECT_NE(t.PropertyLines.find(std::string("Type  : ") + c.kind), std::string::npos);
        // Taking only what follows the last line break proves that no line of a larger unit comes
        // after it.
        EXPECT_EQ(t.PropertyLines.substr(t.PropertyLines.rfind('\n') + 1), c.lastSize);
    }
}

TEST(PropertyHint, CameraDataNotesAndUnscannedFile) {
    TclvFileData r = Record(10);
    // A width of -1 marks a picture whose thumbnail has not been scanned. It replaces the
    // resolution by a pointer to the note that closes the property lines.
    r.Info.Width = -1;
    r.Exif.Make = "Nikon";
    r.Exif.IsoSpeed = "200";
    const TclvPropertyTexts t = GetFilePropertyTexts(0, r, "/p/a.lnk", "Notes: sea");
    EXPECT_EQ(t.Header, "File Properties: SHORTCUT\n");
    EXPECT_NE(t.PropertyLines.find("   Res   : Unknown - See note below..."), std::string::npos);
    const std::string note = "\n\nNOTE: Thumbnail not scanned yet.";
    EXPECT_EQ(t.PropertyLines.substr(t.PropertyLines.size() - note.size()), note);
    // Only camera fields that hold something get a line: the model was left empty, so none appears
    // between the maker and the ISO speed.
    EXPECT_EQ(
        t.ExifLines,
        "\n   ------------   EXIF Camera Information   ------------\n   Camera Maker: Nikon\n   ISO: 200");
    // The notes stand between the property lines and the camera block, with a line break on either
    // side.
    EXPECT_EQ(FormatFilePropertyHint(t),
              t.Header + "   Name :a.lnk\n" + t.PropertyLines + "\nNotes: sea\n" + t.ExifLines);
}

TEST(PropertyHint, MissingFileShowsOnlyTheNotAvailableText) {
    TclvFileData r = Record(1536);
    // A file date of -1 is what makes the file count as missing. The size, the resolution and the
    // notes given below are then left out of the hint altogether.
    r.Info.FileDate = -1;
    TclvPropertyTexts t = GetFilePropertyTexts(0, r, "/p/gone.jpg", "db");
    EXPECT_TRUE(t.Missing);
    EXPECT_EQ(t.Measure, NotAvailableText(false));
    EXPECT_EQ(FormatFilePropertyHint(t), NotAvailableText(false));
    EXPECT_EQ(NotAvailableText(false).substr(0, 49), "File not available. Check the following reasons:\n");
    // The file date is still -1 from above; the additional flag switches to the wording for
    // shortcuts.
    r.ShortcutTargetMissing = 1;
    t = GetFilePropertyTexts(0, r, "/p/gone.lnk", "");
    EXPECT_EQ(FormatFilePropertyHint(t), NotAvailableText(true));
    EXPECT_NE(NotAvailableText(true).find(
                  "File was a SHORTCUT and the real file pointed to by the shortcut could not be found!"),
              std::string::npos);
}

// The file list's pop-up never stands over a modal window that opened over the list's window:
// it goes when the window opens and does not come while it is open.
TEST(PropertyHintWindow, StandsAsideForAModalWindowOverTheList) {
    QWidget main;
    main.setGeometry(50, 50, 400, 300);
    main.show();
    TclvHintWindow hint(&main);
    hint.Show(Rect(60, 60, 260, 160), "File Properties:");
    EXPECT_TRUE(hint.Visible());
    QDialog editor;
    editor.setGeometry(100, 100, 300, 200);
    // The results are stored while the dialog runs and checked after it has closed.
    bool goneMeanwhile = false, refused = false;
    // The call of exec blocks until the dialog closes, so the steps are queued first and run from
    // the dialog's own event loop, when it is already modal.
    QTimer::singleShot(0, &editor, [&] {
        // The pop-up may need some turns of the event loop to go, so the wait keeps events running
        // for up to two seconds.
        goneMeanwhile = QTest::qWaitFor([&] { return !hint.Visible(); }, 2000);
        hint.Show(Rect(60, 60, 260, 160), "File Properties:");
        refused = !hint.Visible();
        // Without this the dialog would stay open and exec would not return.
        editor.accept();
    });
    editor.exec();
    EXPECT_TRUE(goneMeanwhile);
    EXPECT_TRUE(refused);
    // A list inside the modal window itself shows its pop-up.
    QDialog holder;
    // The pop-up's owner is now a child of the modal window, so that window does not stand over it
    // and showing is allowed.
    QWidget inside(&holder);
    TclvHintWindow own(&inside);
    bool shown = false;
    QTimer::singleShot(0, &holder, [&] {
        own.Show(Rect(60, 60, 260, 160), "File Properties:");
        shown = own.Visible();
        holder.accept();
    });
    holder.exec();
    EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace browser
