#pragma once
// CurlLibrary: libcurl, loaded the first time the HTTP client needs it rather than when the
// process starts: a run that makes no request never maps libcurl, its TLS libraries and their
// dependencies, nor runs curl's global set-up. Process-wide; loaded once on the main thread by
// HttpClient and kept until the process ends.
#include <curl/curl.h>

namespace engine {

// The functions the client uses, by their libcurl names without the "curl_" prefix.
#define DRIVE_CURL_FUNCTIONS(F) \
  F(global_init)                \
  F(easy_init)                  \
  F(easy_cleanup)               \
  F(easy_setopt)                \
  F(easy_getinfo)               \
  F(easy_strerror)              \
  F(multi_init)                 \
  F(multi_cleanup)              \
  F(multi_add_handle)           \
  F(multi_remove_handle)        \
  F(multi_perform)              \
  F(multi_info_read)            \
  F(multi_poll)

struct CurlLibrary {
#define DRIVE_CURL_POINTER(name) decltype(&::curl_##name) name = nullptr;
  DRIVE_CURL_FUNCTIONS(DRIVE_CURL_POINTER)
#undef DRIVE_CURL_POINTER

  // The library with curl_global_init done, or null (logged once) when it cannot be loaded.
  static const CurlLibrary* Load();
};

}  // namespace engine
