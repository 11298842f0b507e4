/*
 * Compiles a byte pattern once with PCRE2 and runs searches over it under capped effort. The
 * constructor fills a Compiled, which owns the code and the match context, and stores it in m_Code
 * only once both exist. Searching goes through Find, which makes and frees its own match data;
 * IsMatch is one such search, while Split repeats it from a moving start.
 */
#include "platform/regex/Regex.h"

#include <pcre2.h>

namespace Platform {

namespace {

// Far above what a line of a spreadsheet needs, and small enough that a pathological text ends
// with an error in milliseconds.
constexpr std::uint32_t MATCH_LIMIT = 10'000'000;
constexpr std::uint32_t DEPTH_LIMIT = 100'000;

std::string ErrorText(int code) {
    PCRE2_UCHAR buffer[256];
    // A negative result means an unknown code or too small a buffer, so the bare number is
    // reported instead.
    if (pcre2_get_error_message(code, buffer, sizeof buffer) < 0) return "error " + std::to_string(code);
    return reinterpret_cast<const char*>(buffer);
}

}  // namespace

struct Regex::Compiled {
    pcre2_code* code = nullptr;
    pcre2_match_context* context = nullptr;
    Compiled() = default;
    Compiled(const Compiled&) = delete;
    Compiled& operator=(const Compiled&) = delete;
    // Both calls accept null, so a Compiled left half built by a throw in the constructor is still
    // released properly.
    ~Compiled() {
        pcre2_match_context_free(context);
        pcre2_code_free(code);
    }
};

Regex::Regex(std::string_view pattern) : m_Pattern(pattern) {
    auto compiled = std::make_shared<Compiled>();
    int error = 0;
    PCRE2_SIZE offset = 0;
    compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(m_Pattern.data()), m_Pattern.size(), 0, &error,
                                   &offset, nullptr);
    if (!compiled->code)
        throw RegexError("the pattern does not compile at offset " + std::to_string(offset) + ": " + ErrorText(error));
    compiled->context = pcre2_match_context_create(nullptr);
    if (!compiled->context) throw RegexError("no memory for a match context");
    pcre2_set_match_limit(compiled->context, MATCH_LIMIT);
    pcre2_set_depth_limit(compiled->context, DEPTH_LIMIT);
    m_Code = std::move(compiled);
}

bool Regex::Find(std::string_view text, std::size_t start, std::size_t& begin, std::size_t& end) const {
    pcre2_match_data* data = pcre2_match_data_create_from_pattern(m_Code->code, nullptr);
    if (!data) throw RegexError("no memory for match data");
    // An empty view may have no data pointer; PCRE2 wants one.
    const char* subject = text.data() ? text.data() : "";
    const int rc = pcre2_match(m_Code->code, reinterpret_cast<PCRE2_SPTR>(subject), text.size(), start, 0, data,
                               m_Code->context);
    if (rc >= 0) {
        // The offsets live inside the match data, so they are copied out before it is freed.
        const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
        begin = ovector[0];
        end = ovector[1];
    }
    // Freed ahead of the throw below, so a failed match does not leak it.
    pcre2_match_data_free(data);
    if (rc == PCRE2_ERROR_NOMATCH) return false;
    if (rc < 0) throw RegexError("matching failed: " + ErrorText(rc));
    return true;
}

bool Regex::IsMatch(std::string_view text) const {
    std::size_t begin = 0;
    std::size_t end = 0;
    return Find(text, 0, begin, end);
}

std::vector<std::string> Regex::Split(std::string_view text) const {
    std::vector<std::string> pieces;
    std::size_t pieceStart = 0;
    std::size_t searchFrom = 0;
    std::size_t begin = 0;
    std::size_t end = 0;
    while (searchFrom <= text.size() && Find(text, searchFrom, begin, end)) {
        if (end == begin) {
            // Only the search moves on; pieceStart stays, so the byte stepped over remains in its
            // piece. With x* on "axb", the empty match at 0 is skipped, "x" at 1..2 splits, and
            // the result is {"a", "b"}.
            searchFrom = begin + 1;
            continue;
        }
        pieces.emplace_back(text.substr(pieceStart, begin - pieceStart));
        pieceStart = end;
        searchFrom = end;
    }
    pieces.emplace_back(text.substr(pieceStart));
    return pieces;
}

}  // namespace Platform
