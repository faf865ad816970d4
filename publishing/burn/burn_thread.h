// burn_thread.h — TBurnThread, the work of one burn on its own thread: open the recorder, read
// the disc's files when it holds some, place the file list's tree over them, write the new
// session and close it, posting the progress to the burner's owner as it goes.
#pragma once

#include <string>
#include <vector>

#include "publishing/burn/burn_codes.h"
#include "publishing/disc/storage_tree.h"

namespace publishing {

class TXPBurn;

// What a burn needs, copied on the owner's thread before the worker starts.
struct TBurnJob {
    std::string address;  // the recorder's Path
    std::vector<TBurnFileLine> files;
    std::string volumeName;  // empty: a new disc is named "Tolvaro", an added session keeps its name
    bool simulate = false;
    bool ejectAfterBurn = false;
    int maxWriteSpeed = 0;
};

class TBurnThread {
public:
    // Runs the burn on the calling thread. Answers the outcome and leaves its reason in `error`:
    // S_OK, IMAPI_E_USERABORT (the burner's Cancel), IMAPI_E_MEDIUM_NOTPRESENT,
    // IMAPI_E_STASHINUSE (the recorder is held elsewhere), IMAPI_E_DEVICE_NOTACCESSIBLE,
    // IMAPI_E_DISCFULL, IMAPI_E_FILEACCESS (a source could not be read) or IMAPI_E_GENERIC.
    static HRESULT Execute(TXPBurn& burner, const TBurnJob& job, std::string& error);
};

// The seconds a write of `bytes` takes at `speed` (the disc's "x"; a file-backed or silent drive
// is taken as 10 MB/s), at least 1.
int EstimatedSeconds(long long bytes, int speed);

}  // namespace publishing
