#pragma once
// libcurl, loaded the first time the program sends mail or downloads a page: linked
// into the program, it and its TLS, Kerberos and LDAP libraries were loaded and
// relocated at every start, for the few users who ever send anything.
//
//     const curl::Libreria *c = curl::libreria();
//     if (!c) return ...;               // the library is not installed
//     CURL *h = c->easy_init();

#include <curl/curl.h>

namespace curl {

struct Libreria {
    decltype(&::curl_global_init) global_init;
    decltype(&::curl_easy_init) easy_init;
    decltype(&::curl_easy_setopt) easy_setopt;
    decltype(&::curl_easy_perform) easy_perform;
    decltype(&::curl_easy_cleanup) easy_cleanup;
    decltype(&::curl_slist_append) slist_append;
    decltype(&::curl_slist_free_all) slist_free_all;
};

// The library, loaded and initialised on the first call; nullptr when it cannot be.
const Libreria *libreria();

} // namespace curl
