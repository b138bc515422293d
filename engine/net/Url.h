#pragma once
// URL helpers for callers that put outside text (package names, device ids, parameters) into a
// query: the text is percent-encoded so that it cannot change the URL's shape. Stateless.
#include <string>
#include <string_view>

namespace engine {

// Percent-encodes every byte except the unreserved characters A-Z a-z 0-9 - . _ ~, so the result
// is safe as a query value or a path segment ("a b&c" -> "a%20b%26c"). UTF-8 is encoded byte by byte.
std::string UrlEncode(std::string_view text);

}  // namespace engine
