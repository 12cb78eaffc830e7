# One executable per behaviour area. Widget tests draw offscreen; tests of
# the real program start their own X server (and sound server) by PID.
# Unit tests draw offscreen and never reach a real sound server.
set(EVENTSUM_TEST_ENVIRONMENT QT_QPA_PLATFORM=offscreen PULSE_SERVER=unix:/nonexistent/socket)
# The time limit of every test, in seconds: it only stops a hang. At nice 19
# beside six busy loops on two cores a test gets well under 1 % of a core, and
# the biggest, the log view's tests in the sanitizer build, then need about
# twenty minutes while nothing is wrong. Qt Test's own watchdog (300 s per test
# function by default) gets the same limit, so only ctest's applies.
set(EVENTSUM_TEST_TIMEOUT 3600)
math(EXPR qtest_function_timeout_ms "${EVENTSUM_TEST_TIMEOUT} * 1000")
list(APPEND EVENTSUM_TEST_ENVIRONMENT QTEST_FUNCTION_TIMEOUT=${qtest_function_timeout_ms})
if(EVENTSUM_SANITIZE)
    list(APPEND EVENTSUM_TEST_ENVIRONMENT
        "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/tests/sanitizers/lsan.supp:print_suppressions=0"
        "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1"
        "ASAN_OPTIONS=detect_leaks=1:abort_on_error=0")
endif()

# Unit tests carry the label "unit"; the sanitizer build runs those.
#
# SHARES N runs a long program as N tests, NAME_1 to NAME_N, each with every
# Nth of its test rows (tests/support/run_share.sh): side by side they end
# sooner, which counts most on a loaded machine, where each gets its own slice
# of a core.
function(eventsum_add_test name)
    cmake_parse_arguments(ARG "" "SHARES" "SOURCES;LIBRARIES" ${ARGN})
    qt_add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE Qt6::Test eventsum_options ${ARG_LIBRARIES})
    if(NOT ARG_SHARES)
        add_test(NAME ${name} COMMAND ${name})
        set_tests_properties(${name} PROPERTIES ENVIRONMENT "${EVENTSUM_TEST_ENVIRONMENT}"
            TIMEOUT ${EVENTSUM_TEST_TIMEOUT} LABELS unit)
        return()
    endif()
    math(EXPR last "${ARG_SHARES} - 1")
    foreach(share RANGE ${last})
        math(EXPR number "${share} + 1")
        add_test(NAME ${name}_${number}
            COMMAND bash ${PROJECT_SOURCE_DIR}/tests/support/run_share.sh ${share} ${ARG_SHARES}
                $<TARGET_FILE:${name}>)
        set_tests_properties(${name}_${number} PROPERTIES
            ENVIRONMENT "${EVENTSUM_TEST_ENVIRONMENT}" TIMEOUT ${EVENTSUM_TEST_TIMEOUT} LABELS unit)
    endforeach()
endfunction()

# A test of the real program under Xvfb, written as a shell script. The
# script gets the path of the program, or of the PROGRAM target given, as $1.
function(eventsum_add_script_test name script)
    cmake_parse_arguments(ARG "" "PROGRAM" "" ${ARGN})
    if(NOT ARG_PROGRAM)
        set(ARG_PROGRAM eventsum)
    endif()
    add_test(NAME ${name} COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/${script} $<TARGET_FILE:${ARG_PROGRAM}>)
    # Every wait inside allows minutes on a loaded machine; this only stops a hang.
    set_tests_properties(${name} PROPERTIES TIMEOUT ${EVENTSUM_TEST_TIMEOUT} LABELS e2e)
endfunction()
