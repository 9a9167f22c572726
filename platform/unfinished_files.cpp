/*
 * Deletes each regular file directly in the folder whose name isPartialName accepts, counting only
 * removals that succeeded. A folder that cannot be listed, or a failed step, ends the walk with
 * the count so far.
 */
#include "platform/unfinished_files.h"

#include <filesystem>

#include "formats/naming.h"
#include "platform/utf8_path.h"

namespace vantelo::platform {

int removeUnfinishedFiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    int removed = 0;
    std::error_code error;
    for (fs::directory_iterator entry(pathFromUtf8(folder), error), end; !error && entry != end;
         entry.increment(error)) {
        std::error_code ignored;
        if (formats::isPartialName(utf8Of(entry->path().filename())) && entry->is_regular_file(ignored)
            && fs::remove(entry->path(), ignored))
            ++removed;
    }
    return removed;
}

} // namespace vantelo::platform
