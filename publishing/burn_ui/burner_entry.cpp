// burner_entry.cpp — filling and showing the burner window for a job.
#include "publishing/burn_ui/burner_entry.h"

#include <sys/stat.h>

#include "publishing/burn_ui/burner_window.h"

namespace publishing {

// With base "/m/", "/m/Trip/b.jpg" becomes "/Trip/b.jpg", while "/x/c.jpg" becomes "/c.jpg". The
// comparison is by characters, so the base needs its final "/", or "/m" would also match "/mx/".
std::string DiscPathFor(const std::string& file, const std::string& baseFolder, bool webGallery) {
    std::string relative;
    if (!baseFolder.empty() && file.size() > baseFolder.size() &&
        file.compare(0, baseFolder.size(), baseFolder) == 0)
        relative = file.substr(baseFolder.size());
    else
        relative = file.substr(file.find_last_of('/') + 1);
    return (webGallery ? "/WebGallery/" : "/") + relative;
}

void RunBurnerWindow(TComponent* owner, const TBurnerJob& job) {
    TFCDBurn window(owner);
    window.OnHelp = job.onHelp;
    std::int64_t bytes = 0;
    for (const std::string& file : job.files) {
        window.AddBurnFile(file, DiscPathFor(file, job.baseFolder, job.webGallery));
        struct stat st {};
        // A file that cannot be read for its size stays in the list but adds no bytes.
        if (::stat(file.c_str(), &st) == 0) bytes += st.st_size;
    }
    window.SetVolumeName(job.volumeName);
    // The summary counts the files in the window, so it has to follow the loop.
    window.SetSourceSummary(job.allFiles, bytes / 1024);
    window.KeepListOrder();
    window.ShowModal();
}

TBurnerJob FolderBurnJob(const std::string& folder, const std::vector<std::string>& files) {
    TBurnerJob job;
    // "/home/Trip" becomes "/home/Trip/" and the volume is named "Trip". An empty folder or "/"
    // leaves no name and takes the fallback.
    job.baseFolder = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    job.files = files;
    std::string name = job.baseFolder.substr(0, job.baseFolder.empty() ? 0 : job.baseFolder.size() - 1);
    name = name.substr(name.find_last_of('/') + 1);
    job.volumeName = name.empty() ? "Tolvaro" : name;
    return job;
}

}  // namespace publishing
