/*
 * Judges whether a relative path may name a file under a folder, in two passes. The first reads
 * only the text and gives its fault as a phrase, empty when there is none; the second follows
 * links on the disk. The text pass has to come first, because joining an absolute path with /
 * would replace the folder.
 */
#include "engine/core/FolderResolver.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace engine {

FolderResolver::FolderResolver(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::string FolderResolver::outsideFault(std::string_view relative) {
    if (relative.empty()) return "it is empty";
    // A NUL would end the name early for the system, so what is checked would not be what is opened.
    if (relative.find('\0') != std::string_view::npos) return "it holds a NUL character";
    const std::filesystem::path path(relative);
    if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return "it is absolute";
    // Whole parts are compared, so "a..b" passes, while "a/../b" is refused although it would end
    // inside.
    if (std::any_of(path.begin(), path.end(), [](const std::filesystem::path& part) { return part == ".."; }))
        return "'..' climbs out of the folder";
    return {};
}

std::string FolderResolver::outsideFault(std::string_view relative, std::string_view where) {
    const std::string fault = outsideFault(relative);
    return fault.empty() ? fault : fmt::format("'{}' is not a path inside {}: {}", relative, where, fault);
}

std::filesystem::path FolderResolver::resolve(std::string_view relative, std::string_view extension,
                                              std::string& why) const {
    if (why = outsideFault(relative, folder_.string()); !why.empty()) return {};
    // Appended as text, so a dot in the name survives: "v1.2" with ".json" gives "v1.2.json".
    std::filesystem::path file = folder_ / (std::string(relative) + std::string(extension));
    if (!staysInside(file)) {
        why = fmt::format("'{}' is not a path inside {}: a link leads out of it", relative, folder_.string());
        return {};
    }
    return file;
}

bool FolderResolver::staysInside(const std::filesystem::path& file) const {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::weakly_canonical(folder_, error);
    // A folder that cannot be resolved counts as a refusal.
    if (error) return false;
    const std::filesystem::path target = std::filesystem::weakly_canonical(file, error);
    if (error) return false;
    // "content/" ends in an empty part that "content/x" does not have.
    if (folder.has_parent_path() && !folder.has_filename()) folder = folder.parent_path();
    // Part by part, not as text: "/a/content2/x" begins with the letters of "/a/content" but
    // differs at its second name, so it is refused.
    const auto [folderEnd, targetAt] = std::mismatch(folder.begin(), folder.end(), target.begin(), target.end());
    return folderEnd == folder.end();
}

} // namespace engine
