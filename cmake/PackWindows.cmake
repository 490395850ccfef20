# Packs the Windows program, assets/ and the README into one zip (run with cmake -P by the
# windows_package target). Refuses to pack a demo without its generated models, textures or
# soundtrack: those are written by the native build's generators, not by the cross build.
foreach(generated models textures audio)
    file(GLOB present ${ASSETS}/${generated}/*)
    if(NOT present)
        message(FATAL_ERROR "${ASSETS}/${generated} is empty: generate the assets first "
                            "(make build, or cmake --build build --target assets)")
    endif()
endforeach()

file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
file(COPY ${EXE} ${ASSETS} DESTINATION ${STAGE})
configure_file(${README} ${STAGE}/README.txt COPYONLY)

get_filename_component(exe_name ${EXE} NAME)
get_filename_component(zip_dir ${ZIP} DIRECTORY)
file(MAKE_DIRECTORY ${zip_dir})
file(REMOVE ${ZIP})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E tar cf ${ZIP} --format=zip ${exe_name} assets README.txt
    WORKING_DIRECTORY ${STAGE}
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "could not write ${ZIP}")
endif()
