#include "platform/xlib.h"

#include <dlfcn.h>

namespace plat::detail {

void* xlibSymbol(const char* name)
{
    void* xlib = ::dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (!xlib) return nullptr;
    void* symbol = ::dlsym(xlib, name);
    // Only the count taken above is given back: SDL's own keeps Xlib loaded.
    ::dlclose(xlib);
    return symbol;
}

} // namespace plat::detail
