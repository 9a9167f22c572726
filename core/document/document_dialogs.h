#pragma once

#include <string>
#include <vector>

#include "core/editor_state.h"
#include "services/host_records.h"

// What the document actions share: their dialogs' shapes and the texts they ask with.
namespace vantelo::core::document {

inline constexpr const char* kProceed = "\n\nAre you sure you want to proceed?";

/** An open dialog for one kind of file. (g++ 12 refuses braced string lists inside co_await.) */
services::OpenDialogOptions openFileDialog(
    std::string title, std::string filterName, std::vector<std::string> extensions);

/** A save dialog's single filter. */
std::vector<services::FileFilter> oneFilter(std::string name, std::string extension);

} // namespace vantelo::core::document
