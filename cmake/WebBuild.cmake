# The web build (Emscripten): the framework and the demo for WebGL 2 and Web Audio, linked
# into out/web/ with the page and the assets as one preloaded package. Included by the top
# CMakeLists.txt in place of the desktop libraries; EV_WEB_DEPS is the prefix that
# scripts/setup-web-deps.sh built zlib, minizip, Assimp and the headers into.
set(EV_WEB_DEPS "" CACHE PATH "Prefix of the libraries built for the web")
set(EV_WEB_OUT ${EV_ASSET_ROOT}/out/web CACHE PATH "Where the site goes")
if(NOT EV_WEB_DEPS)
    message(FATAL_ERROR "EV_WEB_DEPS is not set (scripts/setup-web-deps.sh --prefix)")
endif()
# Emscripten's toolchain searches its own sysroot only; the prefix joins it.
list(APPEND CMAKE_FIND_ROOT_PATH ${EV_WEB_DEPS})
list(APPEND CMAKE_PREFIX_PATH ${EV_WEB_DEPS})

find_package(assimp REQUIRED CONFIG)
add_library(ev_web_libs INTERFACE)
target_include_directories(ev_web_libs INTERFACE ${EV_WEB_DEPS}/include)
target_link_directories(ev_web_libs INTERFACE ${EV_WEB_DEPS}/lib) # Assimp's package names -lminizip -lz
target_link_libraries(ev_web_libs INTERFACE assimp::assimp ${EV_WEB_DEPS}/lib/libminizip.a
                      ${EV_WEB_DEPS}/lib/libz.a)
# Emscripten's own GLFW (on the canvas) and WebGL 2, nothing from its downloadable ports.
# GLFW's header would bring the desktop GL declarations in beside ES 3.0's.
target_compile_definitions(ev_web_libs INTERFACE GLFW_INCLUDE_NONE)
target_link_options(ev_web_libs INTERFACE -sUSE_GLFW=3 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)

# The web's side of the platform layer takes the place of the desktop's sound.
function(ev_web_platform_sources out)
    set(sources ${${out}})
    list(REMOVE_ITEM sources ${EV_ASSET_ROOT}/src/audio/SoundEngine.cpp ${EV_ASSET_ROOT}/src/audio/WavDecoder.cpp
         ${EV_ASSET_ROOT}/src/audio/WavHeaderCheck.cpp)
    list(FILTER sources EXCLUDE REGEX "/src/platform/web/main\\.cpp$")
    set(${out} ${sources} PARENT_SCOPE)
endfunction()

# The program: one page, its script, its WebAssembly and its data.
function(ev_web_site target)
    set(stage ${CMAKE_BINARY_DIR}/web-assets)
    file(GLOB_RECURSE inputs CONFIGURE_DEPENDS ${EV_ASSET_ROOT}/assets/*)
    list(FILTER inputs EXCLUDE REGEX "/assets/audio/.*\\.(raw|tmp)$")
    add_custom_command(
        OUTPUT ${stage}.stamp
        COMMAND ${EV_ASSET_ROOT}/scripts/web-assets.sh ${EV_ASSET_ROOT}/assets ${stage}
        COMMAND ${CMAKE_COMMAND} -E touch ${stage}.stamp
        DEPENDS ${inputs} ${EV_ASSET_ROOT}/scripts/web-assets.sh ${EV_ASSET_ROOT}/scripts/web-shaders.sh
        COMMENT "Preparing the web's assets (translated shaders, compressed soundtrack)"
        VERBATIM)
    add_custom_target(web_assets DEPENDS ${stage}.stamp)
    add_dependencies(${target} web_assets)

    set(js ${EV_ASSET_ROOT}/src/platform/web/web.js)
    set_target_properties(${target} PROPERTIES SUFFIX .js RUNTIME_OUTPUT_DIRECTORY ${EV_WEB_OUT}
                                               LINK_DEPENDS "${js};${stage}.stamp")
    target_link_options(${target} PRIVATE
        --js-library ${js}
        --preload-file ${stage}@assets
        -fexceptions # Assimp's importers throw on a broken file and catch it themselves
        -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
        -sINVOKE_RUN=0 -sEXIT_RUNTIME=0
        -sEXPORTED_FUNCTIONS=_main,_ev_web_seek,_ev_web_end,_ev_web_sound_failed
        -sEXPORTED_RUNTIME_METHODS=ccall,callMain)
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy ${EV_ASSET_ROOT}/src/platform/web/index.html ${EV_WEB_OUT}/index.html
        VERBATIM)
endfunction()
