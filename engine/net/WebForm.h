#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A URL-encoded form: fields go out in the order they were added, which some servers rely on.
class WebForm {
public:
    using Field = std::pair<std::string, std::string>;

    void add(std::string name, std::string value) { fields_.emplace_back(std::move(name), std::move(value)); }
    const std::vector<Field>& fields() const { return fields_; }

    // "name=value&name=value", every byte outside A-Z a-z 0-9 - . _ ~ as %XX, so "&", "=", "+"
    // and UTF-8 arrive as they were given.
    std::string encoded() const;
    static std::string percentEncoded(std::string_view text);

private:
    std::vector<Field> fields_;
};

} // namespace engine
