// The character set of the user's locale, for showing code page 850 on terminals without UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace kaldra::platform {

// The codeset of the locale the environment selects (LC_ALL, LC_CTYPE, LANG). The plain C or
// POSIX locale, which says nothing about the terminal, counts as UTF-8.
std::string LocaleCharset();

// Converts UTF-8 text to the charset, transliterating where it can; empty when it cannot.
std::string FromUtf8(std::string_view utf8, const std::string& charset);

}  // namespace kaldra::platform
