/*
 * Turns form fields into a percent-encoded request body, byte by byte.
 */
#include "engine/net/WebForm.h"

namespace engine {
namespace {

// Spelled-out ranges do not depend on the locale, as isalnum would.
bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

// A space (0x20) becomes "%20"; a two-byte UTF-8 character such as C3 A9 becomes "%C3%A9".
std::string WebForm::percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        // A plain char may be negative, which would index outside kHex.
        const auto c = static_cast<unsigned char>(ch);
        if (unreserved(c)) {
            out += ch;
            continue;
        }
        out += '%';
        out += kHex[c >> 4];
        out += kHex[c & 0x0F];
    }
    return out;
}

std::string WebForm::encoded() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        if (!out.empty()) out += '&';
        out += percentEncoded(name);
        out += '=';
        out += percentEncoded(value);
    }
    return out;
}

} // namespace engine
