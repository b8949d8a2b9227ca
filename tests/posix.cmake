# The program on Linux and other POSIX systems: its helpers in-process, the
# built program through pipes and at a terminal, and the Debian package.

find_package(GTest)
if(GTest_FOUND)
    include(GoogleTest)
    add_executable(helpers_test read_number_test.cpp whole_key_test.cpp)
    target_link_libraries(helpers_test PRIVATE dec2bin_helpers dec2bin_options GTest::gtest_main)
    target_compile_definitions(helpers_test PRIVATE
        DEC2BIN_CASES_FILE="${CMAKE_CURRENT_SOURCE_DIR}/cases.txt")
    # The cases are listed as tests once the test program is linked, and
    # each is named by its input: a new line in the table rebuilds the
    # program, and so lists the tests again.
    set_source_files_properties(read_number_test.cpp PROPERTIES
        OBJECT_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/cases.txt)
    gtest_discover_tests(helpers_test)
else()
    list(APPEND missing_packages libgtest-dev)
endif()

if(python)
    # Every number from 0 to 255 in the builds that ship; the debug build and
    # the sanitizers', the same sources, run the table of reading cases,
    # which goes through each of the program's outcomes.
    set(dialogue_options)
    if(CMAKE_BUILD_TYPE STREQUAL "Debug" OR DEC2BIN_SANITIZERS)
        set(dialogue_options --reading-cases-only)
    endif()
    add_test(NAME dialogue
        COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_test.py
                --program $<TARGET_FILE:dec2bin> ${dialogue_options})
    add_test(NAME terminal
        COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/terminal_test.py
                --program $<TARGET_FILE:dec2bin>)
    set_tests_properties(dialogue terminal PROPERTIES TIMEOUT 300)
    # Stand-ins for write() and read() that the dynamically linked program
    # can be given: its own output survives short writes, and a Ctrl-Z or
    # another program's read just as the wait reads costs no key and holds
    # back no signal.
    if(NOT DEC2BIN_STATIC)
        foreach(stand_in short_writes late_read)
            add_library(${stand_in} MODULE ${stand_in}.cpp)
            target_compile_features(${stand_in} PRIVATE cxx_std_17)
            add_test(NAME ${stand_in}
                COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/${stand_in}_test.py
                        --program $<TARGET_FILE:dec2bin> --preload $<TARGET_FILE:${stand_in}>)
        endforeach()
    endif()
    # tools/mutation-run's paths, on a scratch tree: it never writes to the sources;
    # and the tests that its --tests picks, counted on this build.
    add_test(NAME mutation_run_paths
        COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/mutation_run_test.py
                --mutation-run ${PROJECT_SOURCE_DIR}/tools/mutation-run --build ${PROJECT_BINARY_DIR})
    # The program's texts and every copy of them in the sources, the
    # documents' among them.
    add_test(NAME texts_copies
        COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/texts_copies_test.py
                --sources ${PROJECT_SOURCE_DIR})
    # What tools/install-deps takes for installed, with stand-ins for dpkg
    # and apt: nothing is installed.
    add_test(NAME install_deps
        COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/install_deps_test.py
                --install-deps ${PROJECT_SOURCE_DIR}/tools/install-deps)
    # tools/check-reproducible whole, at a path with spaces, with stand-ins
    # for the builds; and tools/commit-msg, the commit-msg hook, on a table
    # of messages and run by git.
    need_program(GIT git git)
    if(GIT)
        add_test(NAME check_reproducible
            COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/check_reproducible_test.py
                    --check-reproducible ${PROJECT_SOURCE_DIR}/tools/check-reproducible)
        add_test(NAME commit_msg
            COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/commit_msg_test.py
                    --hook ${PROJECT_SOURCE_DIR}/tools/commit-msg)
    endif()
    add_test(NAME signal_safety
        COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/signal_safety_test.py
                --nm ${CMAKE_NM} --object $<TARGET_OBJECTS:dec2bin_wait>)
    # The French manual page, which most of the program's users read, says
    # what the English one says.
    add_test(NAME man_pages
        COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/man_pages_test.py
                --english ${PROJECT_BINARY_DIR}/packaging/dec2bin.1
                --french ${PROJECT_BINARY_DIR}/packaging/dec2bin.fr.1)
endif()

# The Debian package is what a release ships, and is checked as Debian would
# take it in the release build only: a debug build leaves out the checked
# forms of the C library's functions, and the sanitizers replace them.
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND NOT DEC2BIN_SANITIZERS)
    need_program(DPKG_SHLIBDEPS dpkg-dev dpkg-shlibdeps)
    need_program(FILE_COMMAND file file)
    need_program(READELF binutils readelf)
    need_program(GROFF groff-base groff)
    need_program(MAN man-db man)
    need_program(MANDOC mandoc mandoc)
    need_program(LINTIAN lintian lintian)
    need_program(HARDENING_CHECK devscripts hardening-check)
    need_program(STRIP_NONDETERMINISM strip-nondeterminism strip-nondeterminism)
    # The sources of the locales under which man must show the French page.
    find_file(FRENCH_LOCALE_SOURCE fr_FR PATHS /usr/share/i18n/locales NO_DEFAULT_PATH)
    if(NOT FRENCH_LOCALE_SOURCE)
        list(APPEND missing_packages locales)
    endif()
    if(python)
        add_test(NAME deb_package
            COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/deb_package_test.py
                    --cmake ${CMAKE_COMMAND} --cpack ${CMAKE_CPACK_COMMAND}
                    --build-dir ${PROJECT_BINARY_DIR} --version ${PROJECT_VERSION}
                    --release-date ${DEC2BIN_RELEASE_DATE})
        set_tests_properties(deb_package PROPERTIES TIMEOUT 300)
        # Every package, the zips too, the same under every umask: what
        # puts them in a fixed form, over the whole range of umasks.
        add_test(NAME package_umasks
            COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/package_umask_test.py
                    --packaging ${PROJECT_SOURCE_DIR}/packaging --cmake ${CMAKE_COMMAND}
                    --ar ${CMAKE_AR})
    endif()
endif()

# The reader's fuzzer, built with clang. The test runs it over its seeds
# only; .ci/run fuzzes for three million runs, and longer runs are in
# HACKING.md.
option(DEC2BIN_FUZZ "Build the reader's fuzzer (clang only)" OFF)
if(DEC2BIN_FUZZ)
    add_executable(read_number_fuzz fuzz/read_number_fuzz.cpp ${PROJECT_SOURCE_DIR}/src/read_number.cpp)
    target_include_directories(read_number_fuzz PRIVATE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(read_number_fuzz PRIVATE dec2bin_options)
    target_compile_options(read_number_fuzz PRIVATE -fsanitize=fuzzer)
    target_link_options(read_number_fuzz PRIVATE -fsanitize=fuzzer)

    if(python)
        set(fuzz_seeds ${CMAKE_CURRENT_BINARY_DIR}/fuzz_seeds)
        add_custom_command(OUTPUT ${fuzz_seeds}.stamp
            COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/make_fuzz_seeds.py
                    ${CMAKE_CURRENT_SOURCE_DIR}/cases.txt ${fuzz_seeds}
            COMMAND ${CMAKE_COMMAND} -E touch ${fuzz_seeds}.stamp
            DEPENDS cases.txt harness/cases.py make_fuzz_seeds.py
            COMMENT "Writing the fuzzer's seeds from the table of cases")
        add_custom_target(read_number_fuzz_seeds ALL DEPENDS ${fuzz_seeds}.stamp)
        # Each seed by name, so that the fuzzer's report of a failing one
        # follows the line "Running: .../cases.txt-line-N-...".
        add_test(NAME read_number_fuzz_seeds
            COMMAND ${CMAKE_COMMAND} -DFUZZER=$<TARGET_FILE:read_number_fuzz>
                    -DSEEDS=${fuzz_seeds} -P ${CMAKE_CURRENT_SOURCE_DIR}/fuzz/run_seeds.cmake)
    endif()
endif()
