# Writes the version header (run with cmake -P at every build by the ev_version_header target):
# the version comes from scripts/version.sh, the one place that computes it, and
# configure_file rewrites the header only when the text changed, so that a build after a
# commit recompiles the few files that print it and nothing else.
execute_process(
    COMMAND ${SOURCE_DIR}/scripts/version.sh
    OUTPUT_VARIABLE EV_VERSION
    OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE status)
if(NOT status EQUAL 0 OR EV_VERSION STREQUAL "")
    message(FATAL_ERROR "scripts/version.sh found no version")
endif()
configure_file(${SOURCE_DIR}/cmake/Version.h.in ${OUTPUT} @ONLY)
