# stb_image / stb_image_write. Debian ships them as a library with a pkg-config
# file; elsewhere (or with EV_STB_FROM_HEADERS) the headers alone are found and
# compiled in one translation unit.
find_package(PkgConfig QUIET)
if(PKG_CONFIG_FOUND AND NOT EV_STB_FROM_HEADERS)
    pkg_check_modules(STB IMPORTED_TARGET stb)
endif()

add_library(ev_stb INTERFACE)
add_library(ev::stb ALIAS ev_stb)
if(STB_FOUND)
    target_link_libraries(ev_stb INTERFACE PkgConfig::STB)
else()
    find_path(STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb REQUIRED)
    set(EV_STB_IMPL ${CMAKE_BINARY_DIR}/generated/stb_impl.c)
    file(WRITE ${EV_STB_IMPL}
        "#define STB_IMAGE_IMPLEMENTATION\n#include <stb_image.h>\n"
        "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
    add_library(ev_stb_impl STATIC ${EV_STB_IMPL})
    target_include_directories(ev_stb_impl PUBLIC ${STB_INCLUDE_DIR})
    target_link_libraries(ev_stb INTERFACE ev_stb_impl)
endif()
