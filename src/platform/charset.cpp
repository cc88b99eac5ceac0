/*
 * Asks the C library which codeset the environment's locale uses, and converts UTF-8 text to a
 * codeset through iconv.
 */
#include "platform/charset.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cstring>

namespace kaldra::platform {

std::string LocaleCharset() {
  const char* previous = ::setlocale(LC_CTYPE, nullptr);
  // Copied, because the next setlocale call may overwrite the string that `previous` points to.
  const std::string saved = previous ? previous : "C";
  const char* selected = ::setlocale(LC_CTYPE, "");
  std::string charset = "UTF-8";
  if (selected != nullptr && std::strcmp(selected, "C") != 0 &&
      std::strcmp(selected, "POSIX") != 0) {
    charset = ::nl_langinfo(CODESET);
  }
  ::setlocale(LC_CTYPE, saved.c_str());
  if (charset == "UTF8" || charset == "utf8" || charset == "utf-8") charset = "UTF-8";
  return charset;
}

std::string FromUtf8(std::string_view utf8, const std::string& charset) {
  const iconv_t converter = ::iconv_open((charset + "//TRANSLIT").c_str(), "UTF-8");
  if (converter == reinterpret_cast<iconv_t>(-1)) return {};
  std::string input(utf8);
  // Meant for short pieces of text: when the result needs more than 64 bytes, iconv fails with
  // E2BIG and the caller gets an empty string.
  char out[64];
  char* in_pointer = input.data();
  std::size_t in_left = input.size();
  char* out_pointer = out;
  std::size_t out_left = sizeof out;
  const std::size_t result = ::iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
  ::iconv_close(converter);
  if (result == static_cast<std::size_t>(-1) || in_left != 0) return {};
  return std::string(out, sizeof out - out_left);
}

}  // namespace kaldra::platform
