#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

namespace engine {

// The addresses of the outside services the game talks to, by name, from a JSON object of
// names to http:// or https:// addresses (content/config/services.json). The engine knows
// no service: the names are the caller's.
class ServiceAddresses {
public:
    // Reads file, replacing what was read before. Returns what is wrong ("is missing", "is not
    // valid JSON", ...), or empty. An entry that is not a web address is left out and named in
    // the answer; the others are kept.
    std::string load(const std::filesystem::path& file);

    // The address named name, or empty when there is none.
    std::string url(std::string_view name) const;
    // Sets or replaces one address (tests, tools).
    void set(std::string name, std::string url) { urls_[std::move(name)] = std::move(url); }

private:
    std::map<std::string, std::string, std::less<>> urls_;
};

} // namespace engine
