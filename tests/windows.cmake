# The Windows build, checked on the Linux machine that built it: what the
# .exe links against, the zip, and the program under wine, piped and at a
# terminal, with wine's own command interpreter carrying out PAUSE.

if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(pe_format pei-i386)
else()
    set(pe_format pei-x86-64)
endif()

if(NOT python)
    return()
endif()

add_test(NAME pe_imports
    COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/pe_imports_test.py
            --objdump ${CMAKE_OBJDUMP} --exe $<TARGET_FILE:dec2bin> --format ${pe_format})

set(zip_package ${python} ${CMAKE_CURRENT_SOURCE_DIR}/zip_package_test.py
    --cpack ${CMAKE_CPACK_COMMAND} --config ${PROJECT_BINARY_DIR}/CPackConfig.cmake)
add_test(NAME zip_package COMMAND ${zip_package} -k holds -k fixed_form)

# wine64 runs 64-bit programs, and 32-bit ones through wine32's loader.
set(wine ${CMAKE_CROSSCOMPILING_EMULATOR})
find_program(WINESERVER NAMES wineserver PATHS /usr/lib/wine)
if(NOT wine OR NOT WINESERVER)
    list(APPEND missing_packages wine wine64)
    return()
endif()
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT EXISTS /usr/lib/wine/wine)
    list(APPEND missing_packages wine32:i386)
    return()
endif()

# One wine server and one wine prefix, in the build tree, for the whole suite:
# starting wine afresh for every case would be slow. Wine's home, and the
# menus and caches it would make there, stay in the build tree too.
# Each build tree has its own, so that the two Windows suites can run at
# once. A tree from before that kept a shared prefix in its cache: the entry
# is dropped, and the tree's own prefix used.
unset(DEC2BIN_WINEPREFIX CACHE)
set(wine_prefix ${PROJECT_BINARY_DIR}/wineprefix)
set(wine_home ${wine_prefix}-home)
file(MAKE_DIRECTORY ${wine_home})
# Every Windows process that loads wine's graphics, the command interpreter
# among them, reads the system's font configuration and lists the fonts it
# names; a console program and its PAUSE draw none. An empty configuration
# spares each case that work, which is slow where the 32-bit wine is
# emulated.
file(WRITE ${wine_home}/fonts.conf "<?xml version=\"1.0\"?>\n<fontconfig/>\n")
set(wine_environment
    WINEPREFIX=${wine_prefix}
    FONTCONFIG_FILE=${wine_home}/fonts.conf
    WINEDEBUG=-all
    "WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe="
    HOME=${wine_home}
    XDG_CACHE_HOME=${wine_home}/.cache
    XDG_CONFIG_HOME=${wine_home}/.config
    XDG_DATA_HOME=${wine_home}/.local/share)
add_test(NAME wine_start
    COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/wine_start.py --wine ${wine}
            --wineserver ${WINESERVER} --log ${PROJECT_BINARY_DIR}/wine_start.log)
add_test(NAME wine_stop COMMAND ${WINESERVER} -k)
set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 900)
set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

set(program --program $<TARGET_FILE:dec2bin> --wine ${wine})
# Where 32-bit programs are emulated, the 32-bit program's table of cases
# waits in the 64-bit command interpreter, which never is; dialogue_test.py
# says why.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND wine MATCHES "wine64$")
    set(dialogue_options --pause-in-64-bit-interpreter-if-emulated)
endif()
# Every number from 0 to 255 in the program that ships, the 32-bit one; the
# 64-bit build, the same sources for the same system, runs the table of
# reading cases, which goes through each of its outcomes.
if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(dialogue_cases Dialogue)
else()
    set(dialogue_cases Dialogue.test_reading_cases)
endif()
add_test(NAME wine_dialogue
    COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/dialogue_test.py ${program}
            ${dialogue_options} -k ${dialogue_cases})
add_test(NAME wine_console
    COMMAND ${python} ${CMAKE_CURRENT_SOURCE_DIR}/wine_console_test.py ${program})
add_test(NAME wine_zip_package COMMAND ${zip_package} --wine ${wine} -k runs)
set(wine_tests wine_start wine_stop wine_dialogue wine_console wine_zip_package)
set_tests_properties(${wine_tests} PROPERTIES ENVIRONMENT "${wine_environment}" LABELS wine)
set_tests_properties(wine_dialogue wine_console wine_zip_package PROPERTIES
    FIXTURES_REQUIRED wine TIMEOUT 900)
# The console runs come first: after the table's many cases, wine's
# console is slow to answer a typed line on a busy machine.
set_tests_properties(wine_dialogue PROPERTIES DEPENDS "wine_console;wine_zip_package")
