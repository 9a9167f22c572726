/*
 * Builds the dialog options the document actions pass to the host: an open dialog limited to one
 * named filter, and a save dialog's single-filter list.
 */
#include "core/document/document_dialogs.h"

namespace vantelo::core::document {

services::OpenDialogOptions openFileDialog(
    std::string title, std::string filterName, std::vector<std::string> extensions)
{
    return {std::move(title), {services::FileFilter{std::move(filterName), std::move(extensions)}}, false, false};
}

std::vector<services::FileFilter> oneFilter(std::string name, std::string extension)
{
    return {services::FileFilter{std::move(name), {std::move(extension)}}};
}

} // namespace vantelo::core::document
