# The Windows build of the demo: one self-contained program (MinGW links its C and C++
# runtimes and every library statically, so only Windows' own DLLs are needed) packed with
# assets/ and a short README into out/ember_vale-windows.zip, the folder a party's compo
# machine runs. The assets are the checkout's, including the models, textures and soundtrack
# that the native build's generators write there.
if(MINGW)
    target_link_options(ember_vale PRIVATE -static $<$<CONFIG:Release,MinSizeRel>:-s>)
endif()

set(EV_WINDOWS_PACKAGE ${EV_ASSET_ROOT}/out/ember_vale-windows.zip)
# Packed again only when the program, an asset or the README changed, so that the zip (and
# what make dist copies from it) keeps its date across builds that change nothing.
file(GLOB_RECURSE EV_WINDOWS_ASSETS CONFIGURE_DEPENDS ${EV_ASSET_ROOT}/assets/*)
set(EV_WINDOWS_README ${CMAKE_CURRENT_LIST_DIR}/../packaging/windows/README.txt)
add_custom_command(
    OUTPUT ${EV_WINDOWS_PACKAGE}
    COMMAND ${CMAKE_COMMAND}
        -DEXE=$<TARGET_FILE:ember_vale>
        -DASSETS=${EV_ASSET_ROOT}/assets
        -DREADME=${EV_WINDOWS_README}
        -DSTAGE=${CMAKE_BINARY_DIR}/package
        -DZIP=${EV_WINDOWS_PACKAGE}
        -P ${CMAKE_CURRENT_LIST_DIR}/PackWindows.cmake
    DEPENDS ember_vale ${EV_WINDOWS_ASSETS} ${EV_WINDOWS_README}
            ${CMAKE_CURRENT_LIST_DIR}/PackWindows.cmake
    COMMENT "Packing ${EV_WINDOWS_PACKAGE}"
    VERBATIM)
add_custom_target(windows_package ALL DEPENDS ${EV_WINDOWS_PACKAGE})
