// movie_thumbnailer.h — movie thumbnails: which movies still need one, the offer to make them
// ("FOUND MOVIES...", "FOUND BAD MOVIES..."), and TFZarnellWMP "Movie Clips Thumbnails", the
// window that grabs a frame of each checked movie and stores it as the movie's thumbnail.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mainwindow/media/movie_frames.h"
#include "platform/vcl/forms/forms.h"
#include "platform/vcl/graphics/geometry.h"

class TButton;
class TImage;
class TLabel;
class TPanel;

namespace core {
class TCheckListBoxFix;
}
namespace browser {
class TCoolListView;
}
namespace controls {
class TxpStatusBar;
}

namespace mainwindow {

// A movie (by extension), not in the bad-movie list, without a cached thumbnail, while the
// thumbnail cache is open.
bool MovieNeedsThumbnail(const std::string& file);
bool AnyMovieNeedsThumbnail(const std::vector<std::string>& files);

// The count of the offer: movies are test-loaded one after another until the first playable
// one; every later one is counted without a test. Unplayable ones before it are counted apart.
struct MovieOfferCount {
    int needing = 0;
    int unplayable = 0;
    std::string lastUnplayable;
};
MovieOfferCount CountMoviesForOffer(const std::vector<std::string>& files,
                                    const std::function<bool(const std::string&)>& canPlay);
// The question (true: "Thumbnail Movies"), or the bad-movie notice (false).
bool AskToThumbnailMovies(const std::vector<std::string>& files);

// The closing messages of a thumbnailing run of `total` checked movies.
struct ThumbnailRunCounts {
    int total = 0;
    int thumbnailed = 0;
    int placeholders = 0;
    int shortOnes = 0;
};
struct DialogText {
    std::string caption, shortText, longText;
    int type = 0;
};
std::vector<DialogText> ThumbnailRunMessages(const ThumbnailRunCounts& counts);

// The frame grab of the window: the grab of the movie with its entry in the bad-movie list
// around it; a grab that gave no frame (and was not cancelled) becomes the thumbnail list's movie
// placeholder, stored like a frame and counted as not thumbnailable.
MovieGrab GrabMovieThumbnail(const std::string& file, const MovieGrabCancel& cancelled);

// Where the window sits while the user moves or sizes it: its size kept, at the top-left corner
// of the screen's work area.
TRect PinnedToCorner(const TRect& window, const TRect& workArea);

class TFZarnellWMP : public TForm {
public:
    TFZarnellWMP(TComponent* AOwner, const std::vector<std::string>& files);
    ~TFZarnellWMP() override;
    std::string ClassName() const override { return "TFZarnellWMP"; }

    // The frame grab of one movie (GrabMovieThumbnail; tests give their own).
    std::function<MovieGrab(const std::string& file, const MovieGrabCancel& cancelled)> Grab;
    // The test load of the validation (CanPlayMovieFile; tests give their own).
    std::function<bool(const std::string& file)> CanPlay;
    // Stores a grab as the movie's thumbnail (RecacheThumbnail; tests give their own).
    std::function<void(const std::string& file, TPicture& picture, int width, int height)> Store;
    // Opens the help tips at a key (tests record it).
    std::function<void(const std::string& key)> ShowHelp;

    // The movies in the check list (sorted) and whether a previous lock-up was seen.
    const std::vector<std::string>& Movies() const { return movies_; }
    bool LockUpSeen() const { return lockUpSeen_; }
    bool IsChecked(int index) const;
    void SetChecked(int index, bool checked);
    // The validation after showing: unplayable checked movies are unchecked.
    void ValidateChecked();
    // "Start": every checked movie is grabbed in list order; the counts of the run.
    ThumbnailRunCounts StartThumbnailing();
    void CancelRun() { cancelled_ = true; }
    std::string StatusText() const;
    // The layout of the showing: left panel docked left, the list filling the rest, the window at
    // the screen's top-left corner, as wide as the left panel and one thumbnail column.
    void LayOut();
    // A click on a movie of the check list: the list view shows it and the controls are usable.
    void MovieClicked(int index);
    // A click on a thumbnail: its movie is selected in the check list.
    void ThumbnailClicked(int index);

    TPanel* PLeft = nullptr;
    TButton* TBTagsOn = nullptr;
    TButton* TBTagsFlip = nullptr;
    TButton* TBTagsOff = nullptr;
    TButton* TBStart = nullptr;
    TButton* TBCancel = nullptr;
    TButton* BHelp = nullptr;
    TButton* BExit = nullptr;
    TLabel* Label1 = nullptr;
    core::TCheckListBoxFix* CBList = nullptr;
    TPanel* PanelWMP = nullptr;
    TImage* ImageGrab = nullptr;  // the frame of the last grab, shown in PanelWMP
    TPanel* PRight = nullptr;
    browser::TCoolListView* CoolListView1 = nullptr;
    controls::TxpStatusBar* StatusBar1 = nullptr;

protected:
    void moveEvent(QMoveEvent* e) override;

private:
    void SetStatus(const std::string& text);
    void EnableControls(bool enabled);

    std::vector<std::string> movies_;
    bool lockUpSeen_ = false;
    bool cancelled_ = false;
    bool pinning_ = false;
};

// Runs the thumbnailer modally over the movie files of `files`; the "PREVIOUS LOCK-UP"
// notice comes first when a movie of the bad-movie list is among them.
void ShowMovieThumbnailer(const std::vector<std::string>& files);

}  // namespace mainwindow
