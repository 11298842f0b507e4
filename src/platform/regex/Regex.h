#pragma once
// A compiled regular expression on PCRE2 (Perl syntax, UTF-8 off: patterns and texts are bytes).
//
//   Platform::Regex comma(",(?=(?:[^\"]*\"[^\"]*\")*(?![^\"]*\"))");
//   comma.Split("a,b")        {"a", "b"}: the pieces between matches, empty ones kept
//   comma.IsMatch("a,b")      true
//
// Construction throws RegexError for a pattern PCRE2 refuses (with its message and offset). A
// match that runs into PCRE2's match or depth limit throws RegexError too, rather than letting a
// text of any shape take any time. Copies share the compiled pattern; matching is const and
// makes its own match data, so one Regex may be used from several threads.

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {

class RegexError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Regex {
public:
    explicit Regex(std::string_view pattern);

    const std::string& Pattern() const { return m_Pattern; }
    bool IsMatch(std::string_view text) const;
    // The pieces of text between matches, like splitting on a separator; a text without a match
    // is one piece. An empty match splits nothing (the search moves on one byte).
    std::vector<std::string> Split(std::string_view text) const;

private:
    struct Compiled;
    // Searches from `start`; false when there is no match, else the match's bounds.
    bool Find(std::string_view text, std::size_t start, std::size_t& begin, std::size_t& end) const;

    std::string m_Pattern;
    std::shared_ptr<const Compiled> m_Code;
};

}  // namespace Platform
