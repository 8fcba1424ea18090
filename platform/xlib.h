#pragma once
// Xlib's functions as SDL has loaded the library for its X driver: looked
// up, never loaded here, so that the program needs no X library of its own.
// Not for use outside platform/.

namespace plat::detail {

// The function of that name; null when Xlib is not loaded (SDL runs on
// another video driver) or has no such function. Valid while SDL keeps
// Xlib loaded, that is while its video runs on X.
void* xlibSymbol(const char* name);

template <class Fn> Fn* xlibFunction(const char* name)
{
    return reinterpret_cast<Fn*>(xlibSymbol(name));
}

} // namespace plat::detail
