#include "platform/Curl.h"

#include <dlfcn.h>

namespace curl {

namespace {

template <typename F> bool prendi(void *h, const char *nome, F &f)
{
    f = reinterpret_cast<F>(dlsym(h, nome));
    return f != nullptr;
}

const Libreria *carica()
{
    // The name the linker would have recorded: the library's ABI, not its version.
    void *h = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!h)
        return nullptr;
    static Libreria l;
    const bool tutte = prendi(h, "curl_global_init", l.global_init) && prendi(h, "curl_easy_init", l.easy_init)
        && prendi(h, "curl_easy_setopt", l.easy_setopt) && prendi(h, "curl_easy_perform", l.easy_perform)
        && prendi(h, "curl_easy_cleanup", l.easy_cleanup) && prendi(h, "curl_slist_append", l.slist_append)
        && prendi(h, "curl_slist_free_all", l.slist_free_all);
    // Once, before any handle: libcurl's own initialisation is not thread-safe.
    if (!tutte || l.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &l;
}

} // namespace

const Libreria *libreria()
{
    static const Libreria *l = carica();
    return l;
}

} // namespace curl
