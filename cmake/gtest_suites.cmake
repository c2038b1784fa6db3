# Registers a test binary's tests with CTest one test suite at a time: `SuiteName` runs
# `binary --gtest_filter=SuiteName.*`. A test process costs tens of milliseconds before its
# first test (loading some eighty shared libraries, the command files, ICU's data), which per
# test was more than most tests' own time; a suite's tests share one process and each suite
# still has its own.
#
# Included by the top CMakeLists.txt: qor_add_suite_tests(target [PROPERTIES ...]).
# Run as a script (cmake -P) after each link of the binary: it lists the binary's suites and
# writes the file CTest reads.

if(CMAKE_SCRIPT_MODE_FILE)
    execute_process(COMMAND "${TEST_EXECUTABLE}" --gtest_list_tests
        WORKING_DIRECTORY "${TEST_WORKING_DIR}"
        OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "${TEST_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}\n${errors}")
    endif()
    string(REPLACE "\n" ";" lines "${listing}")
    set(content "")
    foreach(line IN LISTS lines)
        # A suite line starts in the first column and ends its name with a dot; the test lines
        # under it are indented. Typed and parameterised suites carry a comment after the name.
        if(line MATCHES "^([^ #][^ ]*)\\.( .*)?$")
            set(suite "${CMAKE_MATCH_1}")
            string(APPEND content
                "add_test([=[${suite}]=] [==[${TEST_EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
                "set_tests_properties([=[${suite}]=] PROPERTIES WORKING_DIRECTORY [==[${TEST_WORKING_DIR}]==] ${TEST_PROPERTIES})\n")
        endif()
    endforeach()
    file(WRITE "${TEST_FILE}" "${content}")
    return()
endif()

set(QOR_GTEST_SUITES_SCRIPT "${CMAKE_CURRENT_LIST_FILE}")

function(qor_add_suite_tests target)
    cmake_parse_arguments(ARG "" "" "PROPERTIES" ${ARGN})
    set(test_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
    # Properties reach the script as one argument; each is written back bracket-quoted.
    set(properties "")
    foreach(item IN LISTS ARG_PROPERTIES)
        string(APPEND properties "[==[${item}]==] ")
    endforeach()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND "${CMAKE_COMMAND}" -D "TEST_EXECUTABLE=$<TARGET_FILE:${target}>"
                -D "TEST_WORKING_DIR=${CMAKE_CURRENT_BINARY_DIR}" -D "TEST_FILE=${test_file}"
                -D "TEST_PROPERTIES=${properties}" -P "${QOR_GTEST_SUITES_SCRIPT}"
        BYPRODUCTS "${test_file}"
        VERBATIM)
    # CTest reads the list through a file written now: a binary that was never built shows as
    # one failing test instead of none.
    set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
    file(WRITE "${include_file}"
"if(EXISTS [==[${test_file}]==])
    include([==[${test_file}]==])
else()
    add_test([=[${target}_NOT_BUILT]=] [=[${target}_NOT_BUILT]=])
endif()
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${include_file}")
endfunction()
