# Cross-compiles for 64-bit Windows with Debian's MinGW-w64 (the posix thread model,
# which libstdc++'s std::thread and std::mutex need). Libraries built for Windows are
# looked up only under the prefixes in CMAKE_PREFIX_PATH / CMAKE_FIND_ROOT_PATH, never
# among the build machine's own.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(EV_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${EV_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EV_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${EV_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${EV_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${EV_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# The compiler's own root plus whatever the caller adds (the cross-built dependencies).
list(APPEND CMAKE_FIND_ROOT_PATH /usr/${EV_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config, too, sees only the cross-built libraries, never the build machine's .pc files.
set(_ev_pkgconfig_dirs "")
foreach(_ev_prefix IN LISTS CMAKE_PREFIX_PATH)
    list(APPEND _ev_pkgconfig_dirs ${_ev_prefix}/lib/pkgconfig)
endforeach()
string(REPLACE ";" ":" _ev_pkgconfig_dirs "${_ev_pkgconfig_dirs}")
set(ENV{PKG_CONFIG_LIBDIR} "${_ev_pkgconfig_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
